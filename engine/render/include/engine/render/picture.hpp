#pragma once
// Saving finished pictures (see engine/image.hpp) by file extension.
#include <engine/expected.hpp>
#include <engine/image.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// Saves as png, jpg/jpeg, bmp or tga, chosen by the extension (any case), through a temporary
// sibling renamed over the target: the target holds the whole new picture or what it held before.
// Any other extension is an error sentence, and so is a failed write, ending in the system's
// reason after ": ".
expected<void, std::string> save_picture(const Picture& picture, const std::filesystem::path& path);

// Whether the path names a BMP (by its extension, any case), which save_bmp_bands can write.
bool saves_as_bmp(const std::filesystem::path& path);

// Reads `rows` rows from `first_row` on, counted from the bottom, as blue, green, red, alpha bytes.
using BandReader = std::function<void(int first_row, int rows, std::uint8_t* bgra)>;

// Saves a BMP of `width` × `height` pixels read band by band, bottom up as the format orders its
// rows, so that no copy of the whole picture is made; the same file save_picture writes for these
// pixels, written the same way, with the same sentences.
expected<void, std::string> save_bmp_bands(int width, int height, const std::filesystem::path& path,
                                           const BandReader& read);

} // namespace engine
