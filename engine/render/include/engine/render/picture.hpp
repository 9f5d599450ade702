#pragma once
// Finished pictures in memory (8-bit sRGB RGBA, top row first) and saving them by file extension.
#include <engine/expected.hpp>

#include <cstdint>
#include <filesystem>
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

// Saves as png, jpg/jpeg, bmp or tga, chosen by the extension (any case), through a temporary
// sibling renamed over the target: the target holds the whole new picture or what it held before.
// Any other extension is an error sentence, and so is a failed write, ending in the system's
// reason after ": ".
expected<void, std::string> save_picture(const Picture& picture, const std::filesystem::path& path);

} // namespace engine
