#pragma once
// The theme's plugin: the palette follows the desktop's light or dark preference unless the
// person pinned a choice.
#include "theme/appearance.hpp"
#include "theme/dark.hpp"

#include <engine/app/app.hpp>

namespace velmor_client::theme {

inline constexpr const char* follow_window_theme_system = "theme::follow_window_theme";

// The desktop's preference as the watcher keeps it.
struct WindowAppearance {
    AppearanceCell cell;
};

// Starts the appearance watcher and adds `follow_window_theme` to PreUpdate, so that a frame's
// systems all see the same palette.
class ThemePlugin : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

// While the choice is not pinned: the desktop's preference (light when unknown) becomes the
// choice and DARK; nothing is written when they already agree.
void follow_window_theme(ThemeChoice& choice, Appearance appearance);

} // namespace velmor_client::theme
