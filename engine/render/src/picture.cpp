#include <engine/render/picture.hpp>

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The encoded file in memory, empty when the encoder failed.
std::string encode(const Picture& picture, const std::string& extension) {
    std::string bytes;
    const int w = picture.width, h = picture.height;
    // Room for the whole file at once (BMP's, the largest; PNG and JPEG come out smaller): grown
    // by doubling, a window-sized picture would touch twice its size in fresh pages.
    bytes.reserve(std::size_t(w) * std::size_t(h) * 4 + 256);
    if (extension == ".png") {
        stbi_write_png_to_func(append, &bytes, w, h, 4, picture.rgba.data(), w * 4);
    } else if (extension == ".bmp") {
        stbi_write_bmp_to_func(append, &bytes, w, h, 4, picture.rgba.data());
    } else if (extension == ".tga") {
        stbi_write_tga_to_func(append, &bytes, w, h, 4, picture.rgba.data());
    } else {
        // JPEG has no alpha channel.
        std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
        for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i)
            std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 3,
                        rgb.begin() + static_cast<std::ptrdiff_t>(i * 3));
        stbi_write_jpg_to_func(append, &bytes, w, h, 3, rgb.data(), 92);
    }
    return bytes;
}

// Writes the whole file beside the target and renames it over the target, so that a full disk or
// a killed program never leaves a torn picture where a whole one is expected. The error is the
// system's reason.
expected<void, std::string> replace_whole(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temp = path;
    temp += ".partial-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return unexpected(std::string(std::strerror(errno)));
    auto fail = [&](int code, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        return unexpected(std::string(std::strerror(code)));
    };
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno, true);
        if (n == 0) return fail(ENOSPC, true);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // Space a file system only reserves on write-back is found short here, not after the rename.
    if (::fsync(fd) != 0) return fail(errno, true);
    if (::close(fd) != 0) return fail(errno, false);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno, false);
    return {};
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
    const std::string bytes = encode(picture, extension);
    if (bytes.empty()) return unexpected("The picture \"" + name + "\" could not be encoded.");
    if (auto written = replace_whole(path, bytes); !written)
        return unexpected("The picture \"" + name + "\" could not be written: " + written.error());
    return {};
}

} // namespace engine
