#include <engine/render/picture.hpp>

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#include <string_view>

namespace engine {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A file written through a buffer: the encoder hands over a few bytes at a time, and holding the
// whole file in memory first would touch megabytes of fresh pages for a window-sized picture.
struct FileSink {
    int fd = -1;
    int error = 0; // the first failed write's reason; later bytes are dropped
    std::size_t used = 0;
    std::array<char, 64 * 1024> buffer;

    void flush() {
        std::string_view bytes(buffer.data(), used);
        used = 0;
        while (!bytes.empty() && error == 0) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            else if (n == 0) error = ENOSPC;
            else bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void put(const char* data, std::size_t size) {
        while (size > 0 && error == 0) {
            const std::size_t n = std::min(size, buffer.size() - used);
            std::memcpy(buffer.data() + used, data, n);
            used += n;
            data += n;
            size -= n;
            if (used == buffer.size()) flush();
        }
    }
};

void put(void* context, void* data, int size) {
    static_cast<FileSink*>(context)->put(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Encodes into the sink; false when the encoder failed.
bool encode(const Picture& picture, const std::string& extension, FileSink& sink) {
    const int w = picture.width, h = picture.height;
    if (extension == ".png") return stbi_write_png_to_func(put, &sink, w, h, 4, picture.rgba.data(), w * 4) != 0;
    if (extension == ".bmp") return stbi_write_bmp_to_func(put, &sink, w, h, 4, picture.rgba.data()) != 0;
    if (extension == ".tga") return stbi_write_tga_to_func(put, &sink, w, h, 4, picture.rgba.data()) != 0;
    // JPEG has no alpha channel.
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i)
        std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 3,
                    rgb.begin() + static_cast<std::ptrdiff_t>(i * 3));
    return stbi_write_jpg_to_func(put, &sink, w, h, 3, rgb.data(), 92) != 0;
}

// Writes the whole file beside the target and renames it over the target, so that a full disk or
// a killed program never leaves a torn picture where a whole one is expected. A picture is not
// worth a disk flush: the file systems that allocate on write report a full disk to the write.
// The error is the system's reason, or empty when the encoder failed.
expected<void, std::string> replace_whole(const std::filesystem::path& path,
                                          const std::function<bool(FileSink&)>& write) {
    std::filesystem::path temp = path;
    temp += ".partial-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    auto sink = std::make_unique<FileSink>();
    sink->fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (sink->fd < 0) return unexpected(std::string(std::strerror(errno)));
    auto fail = [&](std::string why, bool open) {
        if (open) ::close(sink->fd);
        ::unlink(temp.c_str());
        return unexpected(std::move(why));
    };
    const bool encoded = write(*sink);
    sink->flush();
    if (sink->error != 0) return fail(std::strerror(sink->error), true);
    if (!encoded) return fail("", true);
    if (::close(sink->fd) != 0) return fail(std::strerror(errno), false);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno), false);
    return {};
}

// Read back a quarter of a megabyte at a time, so that no copy of a whole window-sized picture is
// made.
constexpr std::size_t band_bytes = 256 * 1024;

expected<void, std::string> said_of(const expected<void, std::string>& written, const std::string& name) {
    if (written) return {};
    if (written.error().empty()) return unexpected("The picture \"" + name + "\" could not be encoded.");
    return unexpected("The picture \"" + name + "\" could not be written: " + written.error());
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
    const auto written = replace_whole(path, [&](FileSink& sink) { return encode(picture, extension, sink); });
    return said_of(written, name);
}

expected<void, std::string> save_bmp_bands(int width, int height, const std::filesystem::path& path,
                                           const BandReader& read) {
    const std::string name = path.string();
    if (width <= 0 || height <= 0)
        return unexpected("The picture \"" + name + "\" cannot be saved: it holds no pixels.");
    const auto written = replace_whole(path, [&](FileSink& sink) {
        const std::uint32_t row = static_cast<std::uint32_t>(width) * 4;
        // The header a 32-bit BMP with alpha needs (a version 4 info header with bit fields for
        // blue, green, red and alpha bytes), the same the other encoder writes.
        std::array<std::uint8_t, 14 + 108> head{};
        const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                head[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        head[0] = 'B';
        head[1] = 'M';
        put(2, 14 + 108 + row * static_cast<std::uint32_t>(height), 4);
        put(10, 14 + 108, 4);
        put(14, 108, 4);
        put(18, static_cast<std::uint32_t>(width), 4);
        put(22, static_cast<std::uint32_t>(height), 4);
        put(26, 1, 2);
        put(28, 32, 2);
        put(30, 3, 4); // bit fields
        put(54, 0xff0000, 4);
        put(58, 0xff00, 4);
        put(62, 0xff, 4);
        put(66, 0xff000000u, 4);
        sink.put(reinterpret_cast<const char*>(head.data()), head.size());
        const int band_rows = std::max(1, std::min(height, static_cast<int>(band_bytes / row)));
        std::vector<std::uint8_t> band(static_cast<std::size_t>(band_rows) * row);
        for (int first = 0; first < height && sink.error == 0; first += band_rows) {
            const int rows = std::min(band_rows, height - first);
            read(first, rows, band.data());
            sink.put(reinterpret_cast<const char*>(band.data()), static_cast<std::size_t>(rows) * row);
        }
        return true;
    });
    return said_of(written, name);
}

} // namespace engine
