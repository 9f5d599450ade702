#pragma once
// Gathering, once a frame after the layout: the Surface of every visible UI node becomes one quad
// per layer in the Painter of the UI camera (entity) that draws the node, in the UI's stacking
// order. Nodes of a camera without a Painter are passed over.
#include "glass/paint/layer_quad.hpp"

#include <engine/ecs.hpp>
#include <engine/ui/tree.hpp>

namespace velmor_client::glass::paint {

inline constexpr const char* gather_layers_system = "paint::gather_layers";

// The nearest ancestor's backdrop layer (Frost or Glass), ancestors without one passed over.
Under under_of(const engine::World& world, engine::Entity node);

// Empties every painter (keeping its room), then fills the painters from the stacking order.
void gather_layers(engine::World& world);

} // namespace velmor_client::glass::paint
