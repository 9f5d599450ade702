#pragma once
// Pictures in memory (8-bit sRGB RGBA, straight alpha, top row first) and decoding them from PNG
// bytes, with no GL.
#include <engine/expected.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) from the top left, as {r, g, b, a}.
    const std::uint8_t* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

// Decodes a PNG file's bytes (any bit depth or colour type) to RGBA; anything else, a damaged file
// or one larger than 16384 pixels on a side is an error sentence.
expected<Picture, std::string> decode_png(std::span<const std::uint8_t> bytes);

} // namespace engine
