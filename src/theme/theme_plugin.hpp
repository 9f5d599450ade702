#pragma once
// The theme's plugin: the palette follows the desktop's light or dark preference unless the
// person pinned a choice.
#include "theme/appearance.hpp"
#include "theme/dark.hpp"

#include <engine/app/app.hpp>
#include <engine/render_plugin/components.hpp>

namespace velmor_client::theme {

inline constexpr const char* follow_window_theme_system = "theme::follow_window_theme";
inline constexpr const char* tint_hairlines_system = "theme::tint_hairlines";
inline constexpr const char* pulse_glow_system = "theme::pulse_glow";

// The desktop's preference as the watcher keeps it.
struct WindowAppearance {
    AppearanceWatch watch;
};

// How long start-up waits for the desktop's first answer, so that a dark desktop gets a dark first
// frame; no answer by then is light, and a later answer switches.
inline constexpr std::chrono::milliseconds first_answer_wait{150};

// Starts the appearance watcher, inserts the light clear colour, adds `follow_window_theme` to
// PreUpdate (so that a frame's systems all see the same palette and the clear colour follows it),
// and to Update the recolouring of hairlines (in frames where the choice changed) and the
// breathing glows.
class ThemePlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
    // Unless the look is pinned, waits for the desktop's first answer (first_answer_wait at most).
    void finish(engine::App& app) override;
};

// The clear colour of a look, as the renderer takes it.
engine::ClearColor clear_color_of(bool dark);

// While the choice is not pinned: the desktop's preference (light when unknown) becomes the
// choice and DARK; nothing is written when they already agree.
void follow_window_theme(ThemeChoice& choice, Appearance appearance);

} // namespace velmor_client::theme
