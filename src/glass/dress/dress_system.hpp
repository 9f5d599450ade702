#pragma once
// The dress system: every frame, for each part of one part type, its state, its look in the
// current palette, the Surface eased toward the look, the transform carried by the spring, and
// the look's text colour on its direct children. Every write is compare-before-write, so a
// resting screen marks nothing changed.
#include "glass/dress/look.hpp"
#include "glass/dress/state.hpp"

#include <engine/ecs/world.hpp>

#include <span>
#include <string_view>

namespace velmor_client::glass::dress {

// The state source of a part (the part itself when it carries the hover flag, else the nearest
// ancestor that does) and what it reports.
PartState part_state(const engine::World& world, engine::Entity part);

// What one run of a dress system shares across its parts: the clamped frame step, the easing
// factor and the palette DARK selects.
struct Frame {
    float dt = 0;
    float k = 0;
    const Palette* palette = nullptr;
};
Frame frame_of(const engine::World& world);

// The system of one part type: each entity with the part, a Surface, a node transform and a
// Spring. Named after the part type ("dress button::Button").
struct DressSystem {
    std::string_view name;
    void (*run)(engine::World&);
};

// One for every type of `AllParts` (parts.hpp), in its order; `dress_system_of<P>()` finds one by
// its type.
std::span<const DressSystem> dress_systems();

// The part types the kit's list marks `Bare` (plates, cards) get their Surface, Spring and node
// transform when a bare one is spawned.
void require_part_components(engine::World& world);

} // namespace velmor_client::glass::dress
