#pragma once
// Glyph pictures for an atlas: one coverage bitmap per (face, glyph, size, weight), or for a colour
// glyph (emoji bitmaps, colour layers) its own colours at the line's size.
#include <engine/text/fonts.hpp>

#include <cstdint>
#include <vector>

namespace engine::text {

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;              // pen to the bitmap's top left: x right, y up
    std::vector<std::uint8_t> coverage; // width × height, row-major, top row first
    bool color = false;                 // then `coverage` holds RGBA, straight alpha, 4 bytes a pixel
};

GlyphBitmap rasterize(const Fonts& fonts, FontId face, std::uint32_t glyph, float size, float weight);

// The key under which a glyph picture is cached: size and weight in hundredths.
struct GlyphKey {
    std::uint32_t face = 0, glyph = 0;
    std::uint32_t size_centi = 0, weight_centi = 0;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};
GlyphKey glyph_key(FontId face, std::uint32_t glyph, float size, float weight);

} // namespace engine::text
