/*
 * Saves RGBA pictures as PNG, JPEG, BMP or TGA. save_picture takes a whole picture, picks the
 * format by the path's extension and lets the stb encoders push their output through put into a
 * FileSink; save_bmp_bands writes the BMP itself and asks a reader for a few rows at a time. Both
 * go through replace_whole, so a failed save leaves the target as it was, and said_of turns the
 * outcome into a message naming the picture.
 */
#include <engine/render/picture.hpp>

#include "file_sink.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for most negative values,
    // which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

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

// Read back a quarter of a megabyte at a time, so that no copy of a whole window-sized picture is
// made.
constexpr std::size_t band_bytes = 256 * 1024;

expected<void, std::string> said_of(const expected<void, std::string>& written, const std::string& name) {
    if (written) return {};
    // replace_whole leaves the reason empty when the callback returned false, so empty means that
    // the encoder failed, not the file system.
    if (written.error().empty()) return unexpected("The picture \"" + name + "\" could not be encoded.");
    return unexpected("The picture \"" + name + "\" could not be written: " + written.error());
}

} // namespace

expected<void, std::string> save_picture(const Picture& picture, const std::filesystem::path& path) {
    const std::string extension = lower(path.extension().string());
    const std::string name = path.string();
    // encode treats whatever is not png, bmp or tga as JPEG, so other extensions have to be turned
    // away here, before a temporary file is created.
    const bool known = extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp" ||
                       extension == ".tga";
    if (!known) {
        const std::string why = extension.empty()
                                    ? "it has no file extension; use png, jpg, jpeg, bmp or tga."
                                    : "the extension \"" + extension + "\" is not one of png, jpg, jpeg, bmp or tga.";
        return unexpected("The picture \"" + name + "\" cannot be saved: " + why);
    }
    // The encoders read width * height * 4 bytes without knowing the vector's length, so the size
    // must match exactly.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return unexpected("The picture \"" + name + "\" cannot be saved: it holds no pixels.");
    const auto written = replace_whole(path, [&](FileSink& sink) { return encode(picture, extension, sink); });
    return said_of(written, name);
}

bool saves_as_bmp(const std::filesystem::path& path) { return lower(path.extension().string()) == ".bmp"; }

expected<void, std::string> save_bmp_bands(int width, int height, const std::filesystem::path& path,
                                           const BandReader& read) {
    const std::string name = path.string();
    if (width <= 0 || height <= 0)
        return unexpected("The picture \"" + name + "\" cannot be saved: it holds no pixels.");
    const auto written = replace_whole(path, [&](FileSink& sink) {
        // Four bytes per pixel also meet BMP's rule that a row's length is a multiple of four, so
        // no padding is written.
        const std::uint32_t row = static_cast<std::uint32_t>(width) * 4;
        // The header a 32-bit BMP with alpha needs (a version 4 info header with bit fields for
        // blue, green, red and alpha bytes), the same the other encoder writes.
        std::array<std::uint8_t, 14 + 108> head{};
        // Stores the low byte first, as BMP wants on any machine: 800 is 0x320 and becomes 0x20,
        // 0x03, 0, 0.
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
        // A positive height declares rows stored bottom-up, so row 0 as passed to `read` is shown
        // at the bottom of the picture.
        put(22, static_cast<std::uint32_t>(height), 4);
        put(26, 1, 2);
        put(28, 32, 2);
        put(30, 3, 4); // bit fields
        put(54, 0xff0000, 4);
        put(58, 0xff00, 4);
        put(62, 0xff, 4);
        put(66, 0xff000000u, 4);
        sink.put(reinterpret_cast<const char*>(head.data()), head.size());
        // At width 1920 a row is 7680 bytes and a band 34 rows; height 1080 then makes 31 full
        // bands and a last one of 26. A row longer than band_bytes gives 0, which is raised to 1
        // so that the loop advances.
        const int band_rows = std::max(1, std::min(height, static_cast<int>(band_bytes / row)));
        std::vector<std::uint8_t> band(static_cast<std::size_t>(band_rows) * row);
        for (int first = 0; first < height && sink.error == 0; first += band_rows) {
            const int rows = std::min(band_rows, height - first);
            read(first, rows, band.data());
            sink.put(reinterpret_cast<const char*>(band.data()), static_cast<std::size_t>(rows) * row);
        }
        // True even after a failed write, because replace_whole checks the sink's error itself.
        return true;
    });
    return said_of(written, name);
}

} // namespace engine
