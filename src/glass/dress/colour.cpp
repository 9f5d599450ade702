/*
 * Finds the alpha that makes text look faded against a grey backdrop, and forces colour channels
 * into range.
 */
#include "glass/dress/colour.hpp"

#include <algorithm>
#include <cmath>

namespace velmor_client::glass::dress {
namespace {

float light(float v) { return std::pow(std::max(v, 0.0f), 2.2f); }

float channel(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

} // namespace

float fade_factor(Color text, float f, float backdrop_luma) {
    if (f == 1.0f) return 1.0f; // the whole way: the text as it is
    const float y = (text.r + text.g + text.b) / 3.0f;
    const float z = backdrop_luma;
    const float ly = light(y), lz = light(z);
    // Nearly equal lightness would bring the divisor below close to zero. White on black with f =
    // 0.5 gives 0.5^2.2, about 0.22.
    if (std::abs(ly - lz) < 0.001f) return f;
    return (light(z + f * (y - z)) - lz) / (ly - lz);
}

Color in_range(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

} // namespace velmor_client::glass::dress
