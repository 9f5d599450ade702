#pragma once
// Pictures of the program showing the gallery (or the town alone) taken as a person would see
// them, and the boxes in which two pictures of the same moment differ.
#include <velmor_test/pictures.hpp>
#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace gallery_test {

namespace fs = std::filesystem;

using velmor_test::Clock;
using velmor_test::shoot;

// A rectangle of pixels, right and bottom excluded; empty when right <= left.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// The box around every pixel whose red, green or blue differs by more than `tolerance`, looking
// only within `within` when it is given.
inline Box differing(const engine::Picture& a, const engine::Picture& b, int tolerance, Box within = {}) {
    Box box{a.width, a.height, 0, 0};
    if (a.width != b.width || a.height != b.height) return {};
    if (within.empty()) within = {0, 0, a.width, a.height};
    for (int y = std::max(within.top, 0); y < std::min(within.bottom, a.height); ++y)
        for (int x = std::max(within.left, 0); x < std::min(within.right, a.width); ++x) {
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
