#pragma once
// A colour as people and stylesheets give it: sRGB (gamma-encoded) components 0..1, straight
// alpha. Kept in a header of its own so that colour tables need not pull in the node types.
namespace engine::ui {

struct Color {
    float r = 0, g = 0, b = 0, a = 0; // sRGB, straight alpha
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// 0xRRGGBB, each byte over 255.
constexpr Color hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

} // namespace engine::ui
