/*
 * Both tables are filled row by row through a running pointer, so the loops must write exactly as
 * many floats as were allocated: 289 × 289 for the lattice, four times that for the turns.
 */
#include "town/sea_tables.hpp"

#include <cmath>

namespace velmor_client::town {

namespace {

// As the shader works them out, in single precision, so that a table holds what the shader would.
float fract(float x) { return x - std::floor(x); }
// fract subtracts the floor, so a negative sine still gives a value from 0 up: -0.25 becomes 0.75.
float hash(float x, float y, float a, float b) { return fract(std::sin(x * a + y * b) * 43758.5453f); }

engine::MaterialTable table(int channels, bool smooth) {
    return {sea_period, sea_period, channels, std::vector<float>(std::size_t(sea_period) * sea_period * channels),
            smooth};
}

} // namespace

engine::MaterialTable sea_lattice() {
    engine::MaterialTable made = table(1, true);
    float* out = made.values.data();
    for (int y = 0; y < sea_period; ++y)
        for (int x = 0; x < sea_period; ++x) *out++ = hash(float(x), float(y), 12.9898f, 78.233f);
    return made;
}

engine::MaterialTable sea_turns() {
    constexpr float tau = 6.2831853f;
    engine::MaterialTable made = table(4, false);
    float* out = made.values.data();
    // x runs fastest: the texel at (2, 1) starts at float (289 + 2) × 4 = 1164.
    for (int y = 0; y < sea_period; ++y)
        for (int x = 0; x < sea_period; ++x) {
            const float a = tau * hash(float(x), float(y), 127.1f, 311.7f);
            const float b = tau * hash(float(x), float(y), 269.5f, 183.3f);
            *out++ = std::sin(a);
            *out++ = std::cos(a);
            *out++ = std::sin(b);
            *out++ = std::cos(b);
        }
    return made;
}

} // namespace velmor_client::town
