#pragma once
// Saving finished pictures (see engine/image.hpp) by file extension.
#include <engine/expected.hpp>
#include <engine/image.hpp>

#include <filesystem>
#include <string>

namespace engine {

// Saves as png, jpg/jpeg, bmp or tga, chosen by the extension (any case). Any other extension, or
// a failed write, is an error sentence.
expected<void, std::string> save_picture(const Picture& picture, const std::filesystem::path& path);

} // namespace engine
