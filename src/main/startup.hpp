#pragma once
// Start-up, in its fixed order: the application state with its workers and desktop hooks and the
// saved sign-in; then the window, the plugins, the resources and the shell's systems.
#include "app/args.hpp"
#include "app/state.hpp"
#include "theme/dark.hpp"

#include <engine/app/app.hpp>

#include <filesystem>

namespace velmor_client::main {

// "sign-in.json" in the settings folder; it need not exist.
std::filesystem::path sign_in_path();

// The state from the command line, with the update watcher, hosting's set-up, the desktop's
// opener and folder picker, and then either a connection with the saved sign-in (the dialog of
// `--show` waiting for its first snapshot) or the sign-in panel at its first step.
app::AppState start_state(const app::Args& args, const std::filesystem::path& sign_in_file);

// `--theme` pins the palette; without it the palette starts light and follows the desktop.
// Writes DARK to match.
theme::ThemeChoice start_theme(const app::Args& args);

// The window, the plugins, the resources and the systems, in that order. Needs a display (or the
// offscreen video driver) for the window; the app ends at once when it cannot open.
void build_app(engine::App& application, const app::Args& args, app::AppState state);

} // namespace velmor_client::main
