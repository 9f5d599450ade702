#pragma once
// Saving finished pictures (see engine/image.hpp) by file extension.
#include <engine/expected.hpp>
#include <engine/image.hpp>

#include <filesystem>
#include <string>

namespace engine {

// Saves as png, jpg/jpeg, bmp or tga, chosen by the extension (any case), through a temporary
// sibling renamed over the target: the target holds the whole new picture or what it held before.
// Any other extension is an error sentence, and so is a failed write, ending in the system's
// reason after ": ".
expected<void, std::string> save_picture(const Picture& picture, const std::filesystem::path& path);

} // namespace engine
