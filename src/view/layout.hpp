#pragma once
// The window grid, spawned once: the sidebar and main columns with their regions, the composer,
// the views' UI camera and the panel layer above it all.
#include <engine/ecs/world.hpp>

namespace velmor_client::view {

inline constexpr float SIDEBAR_WIDTH = 304;
inline constexpr float GRID_GAP = 12;

void spawn_layout(engine::World& world);

} // namespace velmor_client::view
