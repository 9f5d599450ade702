#pragma once
// The plugins of every subsystem, in the order they build on one another.
#include "app/args.hpp"

#include <engine/app/app.hpp>

namespace velmor_client::main {

// Tab navigation, theme, town, glass and desktop in every mode; then the gallery alone for `--show glass`,
// nothing more for `--show sky`, else the workspace's views and the keyboard shortcuts.
void add_plugins(engine::App& application, const app::Args& args);

} // namespace velmor_client::main
