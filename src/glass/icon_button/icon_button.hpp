#pragma once
// Icon buttons: the icon a button shows, and the system that writes its glyph when it changes.
#include <engine/ecs/world.hpp>

#include <string>

namespace velmor_client::glass::icon_button {

// The icon a button shows, by name in the icon font's table ("plus", "x" …).
struct IconButton {
    std::string icon;
    bool operator==(const IconButton&) const = default;
};

// Marks the text child that shows the icon's glyph.
struct Drawn {
    bool operator==(const Drawn&) const = default;
};

// For every IconButton changed since the last run (a new one too): each direct child with a text
// and `Drawn` gets the icon's character as its text (written even when unchanged); other children
// keep theirs.
void draw_icon_buttons(engine::World& world);
inline constexpr const char* draw_icon_buttons_system = "icon_button::draw_icon_buttons";

} // namespace velmor_client::glass::icon_button
