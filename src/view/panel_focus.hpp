#pragma once
// An open panel owns the keyboard: the input focus goes into its sheet when it opens and stays
// there while it is up, so that nothing under the backdrop (the composer least of all: Return
// there would send) receives keys or text; when the panel closes the focus goes back to what held
// it before.
#include <engine/ecs/world.hpp>

namespace velmor_client::view {

inline constexpr const char* hold_panel_focus_system = "view::hold_panel_focus";

// What the system remembers between frames: the sheet it last saw, the node inside it that last
// held the focus, and the node outside that held the focus before the first panel opened.
struct PanelFocusMemory {
    engine::Entity sheet;
    engine::Entity holder;
    engine::Entity back;
};

// Every frame, after the panel region is built: a sheet that is new, or whose focused node was
// taken away by a rebuild, gives the focus to its first form field (the sheet itself when it has
// none); a focus that left the sheet any other way (a press on its empty parts, a node outside
// taking it) comes back to the sheet itself. When the sheet goes, a focus left nowhere goes back
// to the node that had it before the panel opened.
void hold_panel_focus(engine::World& world, PanelFocusMemory& memory);

} // namespace velmor_client::view
