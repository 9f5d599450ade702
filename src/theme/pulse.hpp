#pragma once
// A glow that breathes: the box shadow of a node carrying a Pulse is rewritten every frame.
#include <engine/ecs.hpp>
#include <engine/ui/color.hpp>

#include <cstdint>

namespace velmor_client::theme {

struct Pulse {
    engine::ui::Color colour; // its alpha is replaced every frame
    float peak = 1;           // alpha at the top of the breath
    float spread = 0;         // logical px
    float blur = 0;           // logical px
    friend bool operator==(const Pulse&, const Pulse&) = default;
};

// Between 0.55 × peak and peak, one breath every 2π / 2.2 s; nodes whose indices differ by 7
// breathe together, neighbours out of step.
float pulse_alpha(float peak, double elapsed_seconds, std::uint32_t entity_index);

// Replaces the box shadow of every node with a Pulse by its glow of this moment.
void pulse_glow(engine::World& world);

} // namespace velmor_client::theme
