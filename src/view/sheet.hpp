#pragma once
// The sheet of an open panel fits the window: it is never taller than the window less the panel
// layer's insets and the holder's margins, its title stays at its top and its main button at its
// bottom, and what lies between (the body) scrolls when it does not fit: by the wheel, by the
// keys, and to the control the keyboard's focus moves to.
#include "platform/desktop/native.hpp"

#include <engine/ecs/world.hpp>

namespace velmor_client::view {

// Between the panel layer's edges and the sheet, on every side.
inline constexpr float SHEET_MARGIN = 16;

// The tallest a sheet may be in a window `height` logical px high.
float sheet_room(float height, const platform::desktop::Insets& insets);
// The same for the primary window of the world (its default size when there is none).
float sheet_room(const engine::World& world);

// After the panel's builder filled the sheet: its first child stays as the head, its last child
// when it is a button stays as the foot, and the children between go into the body.
void part_sheet(engine::World& world, engine::Entity sheet);

// Every frame: each sheet's height limit follows the window.
void fit_sheets(engine::World& world, float room);

// The scrolling node around `e` that is inside an open panel's sheet (its body), or none.
engine::Entity sheet_scroller(const engine::World& world, engine::Entity e);

// After the layout: a sheet's body shows the control that took the keyboard's focus (`shown`: the
// control it was last done for, so that the wheel may take the view away from it again).
void show_focused(engine::World& world, engine::Entity& shown);

// Page Up, Page Down, Home and End while a panel is open and no text field has the keyboard:
// scroll its body. True when the key was used.
bool scroll_by_key(engine::World& world, std::string_view key);

} // namespace velmor_client::view
