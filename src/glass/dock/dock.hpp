#pragma once
// The dock: a row of the kit's buttons that rise and grow under the pointer.
#include "glass/button/look.hpp"

#include <engine/ecs/world.hpp>

namespace velmor_client::glass::dock {

// The dock's container; its children are buttons.
struct Dock {
    bool operator==(const Dock&) const = default;
};

// Lifts every button child of a dock whose children changed.
void arrange_buttons(engine::World& world);
inline constexpr const char* arrange_buttons_system = "dock::arrange_buttons";

} // namespace velmor_client::glass::dock
