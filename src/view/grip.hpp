#pragma once
// Dragging the window by its empty areas: a press that lands on a grip, or inside one but not on
// a control, would move the window.
#include <engine/ecs/world.hpp>

namespace velmor_client::view {

// Walks up from the pressed entity: a control (a button, an editable text, a field) keeps its
// press; the first grip above it drags. True when the window would be dragged.
bool drags_window(const engine::World& world, engine::Entity pressed);

// The global observer of primary presses. The window here is an ordinary decorated one that the
// desktop moves by its title bar, so a grip asks the window system for nothing.
void grip_drag_observer(engine::World& world);

} // namespace velmor_client::view
