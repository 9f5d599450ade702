/*
 * Derives every wave from its seed and the elapsed time alone, so nothing is stored between frames
 * and the same inputs give the same wave. wave_pose asks wave_cycle for the current place, size
 * and phase, then turns the phase into drift and swell. wave_mesh is separate: it builds the fixed
 * crescent that those transforms stretch and move.
 */
#include "town/waves.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace velmor_client::town {

namespace {

constexpr std::uint32_t golden = 0x9E3779B1u;
constexpr float place_reach = 24;    // places lie within ±24 units of the middle
constexpr float drift_length = 2.6f; // units slid along the travel direction per cycle
constexpr float travel_x = 0.5523f, travel_z = 0.8336f;
constexpr float island_margin = 6.8f;

struct ProfileRow {
    float z, height;
};
constexpr std::array<ProfileRow, wave_profile_rows> wave_profile = {{
    {-0.42f, 0.0f},
    {-0.10f, 0.15f},
    {0.08f, 0.20f},
    {0.20f, 0.14f},
    {0.25f, 0.0f},
}};
constexpr int wave_columns = 15;

} // namespace

std::uint32_t wave_hash(std::uint32_t key) {
    // The product wraps modulo 2^32; the shift folds high bits into the 16 that are kept.
    const std::uint32_t m = key * 0xC2B2AE35u;
    return (m ^ (m >> 15)) & 0xFFFFu;
}

float wave_unit(std::uint32_t key) { return static_cast<float>(wave_hash(key)) / 65535.0f; }

WaveCycle wave_cycle(std::uint32_t seed, float elapsed_seconds) {
    const std::uint32_t own = seed * golden;
    // Each seed starts up to 8 cycles ahead, so the waves do not rise together. With an offset of
    // 0, 10.5 s gives u = 1.5: cycle 1, phase 0.5.
    const float u = elapsed_seconds / wave_cycle_seconds + 8.0f * wave_unit(own ^ 0x17AF29ACu);
    // Clamped because converting a negative float to an unsigned integer is undefined.
    const float whole = std::floor(std::max(u, 0.0f));
    WaveCycle cycle;
    cycle.number = static_cast<std::uint32_t>(whole);
    cycle.phase = u - whole;
    // Every seed below 54 in every cycle gives its own key.
    const std::uint32_t key = (seed + wave_count * cycle.number) * golden;
    // Maps 0..1 to -24..24. The different XOR constants draw x, z and size separately from one
    // key.
    cycle.x = (wave_unit(key ^ 0x85EBCA6Bu) - 0.5f) * 2.0f * place_reach;
    cycle.z = (wave_unit(key ^ 0x0BD794D6u) - 0.5f) * 2.0f * place_reach;
    cycle.size = 1.5f + 1.5f * wave_unit(key ^ 0x91C35F41u);
    return cycle;
}

// The larger coordinate counts, so the hidden area is a square: at size 2 it reaches 8.8 units
// from the middle.
bool wave_hidden(float x, float z, float size) { return std::max(std::abs(x), std::abs(z)) <= size + island_margin; }

WavePose wave_pose(std::uint32_t seed, float elapsed_seconds) {
    const WaveCycle cycle = wave_cycle(seed, elapsed_seconds);
    const float slide = (cycle.phase - 0.5f) * drift_length;
    // Rises from 0 to 1 at mid-cycle and falls back, so a wave is flat when its place jumps.
    // Rounding can make the sine slightly negative near phase 1, and pow would then give NaN.
    const float swell = std::pow(std::max(std::sin(std::numbers::pi_v<float> * cycle.phase), 0.0f), 0.6f);
    WavePose pose;
    pose.translation = {cycle.x + slide * travel_x, -0.5f, cycle.z + slide * travel_z};
    // The floor of 0.001 keeps the height scale from reaching zero, so the transform stays
    // invertible.
    pose.scale = {(0.45f * swell + 0.55f) * cycle.size, std::max(swell, 0.001f), 0.25f * swell + 0.45f};
    pose.hidden = wave_hidden(cycle.x, cycle.z, cycle.size);
    return pose;
}

engine::MeshData wave_mesh(int first, int last) {
    // first may equal last + 1, which means an empty range and gives an empty mesh.
    if (first < 0 || last >= wave_profile_rows || first > last + 1) {
        std::fprintf(stderr, "wave_mesh: rows %d to %d lie outside the wave profile\n", first, last);
        std::abort();
    }
    const int rows = last - first + 1;
    engine::MeshData mesh;
    for (int i = 0; i < wave_columns; ++i) {
        const float c = 2.0f * (static_cast<float>(i) / (wave_columns - 1)) - 1.0f;
        // d is 1 in the middle column and 0 at both ends, where the height vanishes, the depth
        // shrinks to 0.3 of the profile and bend shifts z by -0.85.
        const float d = std::pow(std::max(1.0f - c * c, 0.0f), 0.7f);
        const float bend = 0.85f * c * c;
        for (int r = first; r <= last; ++r) {
            const ProfileRow row = wave_profile[static_cast<std::size_t>(r)];
            mesh.positions.push_back({c, d * row.height, (0.7f * d + 0.3f) * row.z - bend});
            mesh.normals.push_back({0, 1, 0});
        }
    }
    // Signed counts, so that a single row (or none) makes no strip instead of wrapping round.
    for (int i = 0; i + 1 < wave_columns; ++i) {
        for (int j = 0; j + 2 <= rows; ++j) {
            // Vertices lie column by column, so row j of column i is at i * rows + j. All five
            // rows give 75 vertices and 14 × 4 × 2 = 112 triangles.
            const auto a = static_cast<std::uint32_t>(i * rows + j);
            const auto b = static_cast<std::uint32_t>((i + 1) * rows + j);
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    return mesh;
}

} // namespace velmor_client::town
