#pragma once
// Pictures of the program showing the gallery (or the town alone) taken as a person would see
// them, and the boxes in which two pictures of the same moment differ.
#include <velmor_test/program.hpp>

#include <engine/render/picture.hpp>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace gallery_test {

namespace fs = std::filesystem;

// The window of `velmor-client` with these options at `--at` seconds (the first frame unless told)
// in the theme given, saved
// and read back; empty when the program failed (the failure is reported).
inline engine::Picture shoot(const fs::path& dir, const std::string& name, std::vector<std::string> options,
                             const std::string& theme, const std::string& at = "0") {
    const fs::path out = dir / (name + "-" + theme + ".png");
    options.insert(options.end(), {"--theme", theme, "--at", at, "--out", out.string()});
    const velmor_test::Ran ran = velmor_test::run_program(velmor_test::client_program(), dir, options);
    EXPECT_EQ(ran.status, 0) << ran.err;
    engine::Picture picture;
    int channels = 0;
    stbi_uc* pixels = stbi_load(out.c_str(), &picture.width, &picture.height, &channels, 4);
    EXPECT_NE(pixels, nullptr) << out;
    if (!pixels) return {};
    picture.rgba.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    if (const char* keep = std::getenv("VELMOR_TEST_PICTURES")) fs::copy_file(out, fs::path(keep) / out.filename(), fs::copy_options::overwrite_existing);
    return picture;
}

// A rectangle of pixels, right and bottom excluded; empty when right <= left.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// The box around every pixel whose red, green or blue differs by more than `tolerance`.
inline Box differing(const engine::Picture& a, const engine::Picture& b, int tolerance) {
    Box box{a.width, a.height, 0, 0};
    if (a.width != b.width || a.height != b.height) return {};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            const int d = std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
            if (d <= tolerance) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box.right > box.left ? box : Box{};
}

// A folder of its own for one test's pictures and homes.
struct PictureDir {
    fs::path path;
    explicit PictureDir(const std::string& name) {
        path = fs::temp_directory_path() / ("velmor-gallery-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~PictureDir() { fs::remove_all(path); }
};

} // namespace gallery_test
