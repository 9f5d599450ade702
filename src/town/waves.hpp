#pragma once
// The wave streaks drifting over the water: their crescent meshes and, from a seed and the time
// alone, where each one is, how big, and whether it shows.
#include <engine/render/mesh.hpp>

#include <glm/vec3.hpp>

#include <cstdint>

namespace velmor_client::town {

// One wave streak; the seed (0 to 53) drives its cycles, places and sizes.
struct Wave {
    std::uint32_t seed = 0;
    bool operator==(const Wave&) const = default;
};

inline constexpr std::uint32_t wave_count = 54;
inline constexpr float wave_cycle_seconds = 7;

// The integer hash of the waves: 0 to 65535, and the same scaled to 0..1.
std::uint32_t wave_hash(std::uint32_t key);
float wave_unit(std::uint32_t key);

// Where one wave is in its current cycle.
struct WaveCycle {
    std::uint32_t number = 0; // the cycle, counted from the wave's own offset
    float phase = 0;          // 0 to 1 through the cycle
    float x = 0, z = 0;       // the cycle's place on the water, before drifting
    float size = 0;           // its length scale, 1.5 to 3
};
WaveCycle wave_cycle(std::uint32_t seed, float elapsed_seconds);

// A wave too near the island (its place, before drifting, within its size plus a margin of the
// middle) is hidden for the whole cycle.
bool wave_hidden(float x, float z, float size);

// The wave's transform this frame (its rotation never changes) and whether it is hidden.
struct WavePose {
    glm::vec3 translation{0};
    glm::vec3 scale{1};
    bool hidden = true;
};
WavePose wave_pose(std::uint32_t seed, float elapsed_seconds);

// The cross-section of a streak: five rows of (z, height), back to front.
inline constexpr int wave_profile_rows = 5;

// One streak mesh from the profile rows first to last (inclusive): 15 columns across, tapering
// to nothing at both ends, which bend back into a crescent. Fewer than two rows make no
// triangles. A range outside the profile is a programming error and stops the program.
engine::MeshData wave_mesh(int first, int last);

} // namespace velmor_client::town
