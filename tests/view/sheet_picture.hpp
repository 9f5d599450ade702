#pragma once
// Reading a panel's sheet off the program's pictures: the picture as saved, and where a sheet's rim
// lies against a picture of what is behind it.
#include <engine/image.hpp>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace view_test {

inline engine::Picture read_picture(const std::filesystem::path& file) {
    engine::Picture picture;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    EXPECT_NE(pixels, nullptr) << file;
    if (!pixels) return {};
    picture.rgba.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return picture;
}

inline const std::uint8_t* at(const engine::Picture& p, int x, int y) {
    return &p.rgba[(std::size_t(y) * p.width + x) * 4];
}

inline int distance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// How far the panel's picture departs from the one behind it at a pixel.
inline int departure(const engine::Picture& panel, const engine::Picture& behind, int x, int y) {
    return distance(at(panel, x, y), at(behind, x, y));
}

// Along row y from x = from towards x = to, the first place where the departure jumps: outside
// the sheet it changes smoothly (the backdrop's shade and the sheet's shadow), at its rim at once.
inline std::optional<int> rim(const engine::Picture& panel, const engine::Picture& behind, int from, int to, int y) {
    const int step = from < to ? 1 : -1;
    for (int x = from; x != to; x += step)
        if (std::abs(departure(panel, behind, x + 2 * step, y) - departure(panel, behind, x, y)) >= 12) return x + step;
    return std::nullopt;
}

} // namespace view_test
