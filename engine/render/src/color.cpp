/*
 * Converts a single colour channel between sRGB encoding and linear light, with a straight segment
 * near black.
 */
#include <engine/render/color.hpp>

#include <cmath>

namespace engine {

float srgb_to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float linear_to_srgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

} // namespace engine
