#pragma once
// An open panel owns the keyboard: the input focus goes into its sheet when it opens and stays
// there while it is up, so that nothing under the backdrop (the composer least of all: Return
// there would send) receives keys or text; when the panel closes the focus goes back to what held
// it before.
#include "app/field.hpp"
#include "app/tap.hpp"

#include <engine/ecs/world.hpp>

#include <optional>

namespace velmor_client::view {

inline constexpr const char* hold_panel_focus_system = "view::hold_panel_focus";

// What the system remembers between frames: the sheet it last saw, the node inside it that last
// held the focus, and the node outside that held the focus before the first panel opened.
struct PanelFocusMemory {
    engine::Entity sheet;
    engine::Entity holder;
    engine::Entity back;
    // What the holder stands for, so that a rebuild of the form (a member picked with Space, news
    // that redraws the panel) puts the focus back on the control that stands for the same thing,
    // with its ring when the keyboard had moved there.
    std::optional<app::Field> field;
    std::optional<app::Tap> tap;
    bool shown = false;
};

// Every frame, after the panel region is built: a sheet that is new, or whose focused node was
// taken away by a rebuild, gives the focus to the control that stands for what the focused one
// stood for, else to its first form field (the sheet itself when it has none); a focus that left the sheet any other way (a press on its empty parts, a node outside
// taking it) comes back to the sheet itself. When the sheet goes, a focus left nowhere goes back
// to the node that had it before the panel opened.
void hold_panel_focus(engine::World& world, PanelFocusMemory& memory);

} // namespace velmor_client::view
