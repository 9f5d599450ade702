#pragma once
// The focus ring: a control that the keyboard moved the focus to (a button, a choice plate, a
// row, a switch …) shows it with a ring in the accent just outside its edge. Text fields show
// their focus through their plate's outline instead.
#include <engine/ecs/world.hpp>

namespace velmor_client::view {

inline constexpr const char* ring_focus_system = "view::ring_focus";

// The ring itself: a node laid over its control, ignored by picking.
struct FocusRing {
    bool operator==(const FocusRing&) const = default;
};

// The ring that is up and the control it rings.
struct RingMemory {
    engine::Entity ring;
    engine::Entity host;
};

// Every frame: the ring follows the input focus while it is visible (moved by the keyboard) and
// on a control other than a text field or a panel's sheet; its colour follows the look.
void ring_focus(engine::World& world, RingMemory& memory);

} // namespace velmor_client::view
