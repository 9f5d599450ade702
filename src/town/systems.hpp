#pragma once
// The town's per-frame systems and the start-up system that builds the scene.
#include <engine/ecs.hpp>

namespace velmor_client::town {

inline constexpr const char* spawn_town_system = "town::spawn_town";
inline constexpr const char* roll_waves_system = "town::roll_waves";
inline constexpr const char* tint_town_system = "town::tint_town";
inline constexpr const char* fit_eye_system = "town::fit_eye";

// Builds the scene once: materials, camera, tiles, water and waves (see the plugin).
void spawn_town(engine::World& world);
// Moves, sizes and shows or hides every wave from its seed and the time since start-up.
void roll_waves(engine::World& world);
// Gives the scene the colours of the chosen look, whenever the choice changed.
void tint_town(engine::World& world);
// Fits the town camera to the part of the primary window that Clear leaves.
void fit_eye(engine::World& world);

} // namespace velmor_client::town
