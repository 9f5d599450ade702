#include <engine/render/picture.hpp>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

expected<void, std::string> save_picture(const Picture& picture, const std::filesystem::path& path) {
    const std::string extension = lower(path.extension().string());
    const std::string name = path.string();
    const bool known = extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp" ||
                       extension == ".tga";
    if (!known) {
        const std::string why = extension.empty()
                                    ? "it has no file extension; use png, jpg, jpeg, bmp or tga."
                                    : "the extension \"" + extension + "\" is not one of png, jpg, jpeg, bmp or tga.";
        return unexpected("The picture \"" + name + "\" cannot be saved: " + why);
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return unexpected("The picture \"" + name + "\" cannot be saved: it holds no pixels.");
    const int w = picture.width, h = picture.height;
    int ok = 0;
    if (extension == ".png") {
        ok = stbi_write_png(name.c_str(), w, h, 4, picture.rgba.data(), w * 4);
    } else if (extension == ".bmp") {
        ok = stbi_write_bmp(name.c_str(), w, h, 4, picture.rgba.data());
    } else if (extension == ".tga") {
        ok = stbi_write_tga(name.c_str(), w, h, 4, picture.rgba.data());
    } else {
        // JPEG has no alpha channel.
        std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
        for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i)
            std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 3,
                        rgb.begin() + static_cast<std::ptrdiff_t>(i * 3));
        ok = stbi_write_jpg(name.c_str(), w, h, 3, rgb.data(), 92);
    }
    if (!ok) return unexpected("The picture \"" + name + "\" could not be written.");
    return {};
}

} // namespace engine
