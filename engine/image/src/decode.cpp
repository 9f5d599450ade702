#include <engine/image.hpp>

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {

namespace {
constexpr int largest_side = 16384;
constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
} // namespace

expected<Picture, std::string> decode_png(std::span<const std::uint8_t> bytes) {
    // stb_image reads other formats too; only PNG is accepted, so what decodes is what was meant.
    if (bytes.size() < sizeof png_signature || std::memcmp(bytes.data(), png_signature, sizeof png_signature) != 0)
        return unexpected(std::string("The picture is not a PNG file."));
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return unexpected(std::string("The picture file is too large."));
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a huge declared size is refused before any memory is taken for it.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return unexpected(std::string("The PNG picture could not be read: it is damaged."));
    if (w <= 0 || h <= 0 || w > largest_side || h > largest_side)
        return unexpected(std::string("The PNG picture is too large (more than 16384 pixels on a side)."));
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, len, &w, &h, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) return unexpected(std::string("The PNG picture could not be read: it is damaged."));
    Picture out;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * h * 4);
    return out;
}

} // namespace engine
