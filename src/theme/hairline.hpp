#pragma once
// Hairline borders: nodes marked with Hairline get the look's hairline colour on all four sides
// whenever the light/dark choice changes (one spawned later keeps its own colour until then).
#include <engine/ecs.hpp>

namespace velmor_client::theme {

struct Hairline {
    friend bool operator==(const Hairline&, const Hairline&) = default;
};

// Recolours every hairline node in the look DARK selects.
void tint_hairlines(engine::World& world);

} // namespace velmor_client::theme
