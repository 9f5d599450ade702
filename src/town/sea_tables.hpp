#pragma once
// The hashes the sea shader reads from tables instead of working them out per pixel: one texel for
// every whole point (x, y) of the hashes' 289-unit period.
#include <engine/render/material.hpp>

namespace velmor_client::town {

inline constexpr int sea_period = 289;

// hash1 at each point, read between points by the shader's value noise.
engine::MaterialTable sea_lattice();
// The sine and cosine of a full turn times each of hash2's two values at each point: how a cell of
// the web of light wanders.
engine::MaterialTable sea_turns();

} // namespace velmor_client::town
