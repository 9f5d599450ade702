#pragma once
// Colours are kept linear (the working space of every pass); sRGB is how people and files give
// them and how the finished picture is stored.
#include <cstdint>

namespace engine {

float srgb_to_linear(float c);
float linear_to_srgb(float c);

struct Color {
    float r = 0, g = 0, b = 0, a = 1; // linear, straight alpha

    static Color linear(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    static Color srgb(float r, float g, float b, float a = 1) {
        return {srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a};
    }
    // 0xRRGGBB in sRGB.
    static Color srgb_hex(std::uint32_t rgb, float a = 1) {
        return srgb(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a);
    }
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace engine
