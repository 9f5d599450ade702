// The program showing the town alone, as a person would see it: pictures of the window taken at its
// first frame and three seconds on, in the light and the dark look.
#include <velmor_test/pictures.hpp>
#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb hex(std::uint32_t rgb) { return {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)}; }

int distance(const std::uint8_t* pixel, Rgb want) {
    return std::max({std::abs(pixel[0] - want.r), std::abs(pixel[1] - want.g), std::abs(pixel[2] - want.b)});
}

class Sky : public ::testing::Test {
protected:
    void SetUp() override {
        program = velmor_test::client_program();
        ASSERT_TRUE(fs::exists(program)) << program;
        dir = fs::temp_directory_path() / ("velmor-sky-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    engine::Picture picture(const std::string& at, const std::string& theme) {
        return velmor_test::shoot(dir, "sky-" + at, {"--show", "sky"}, theme, at);
    }

    fs::path program;
    fs::path dir;
};

// Where the island's tiles show in a 1180 × 780 window with nothing covering it: the middle of the
// island at the window's middle, a tile 5 units along +X 212 px right and 116 px down, one 5 units
// along -X as far left and up.
struct Spot {
    const char* name;
    int x, y;
    bool ring;
};
const Spot tiles[] = {
    {"middle tile", 590, 390, false},
    {"inner tile toward the viewer", 590, 575, false},
    {"ring tile on +X", 802, 505, true},
    {"ring tile on -X", 378, 274, true},
};

TEST_F(Sky, TheIslandKeepsItsColoursWhileTheWaterMoves) {
    const struct {
        std::string theme;
        std::uint32_t inner, ring;
    } looks[] = {{"light", 0xD9EFCF, 0xF8F0DC}, {"dark", 0x3D5F63, 0x6F7193}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.theme);
        // The program's clock starts at its first frame, so these two moments stay three seconds
        // apart however slowly a busy machine draws the frames between them.
        const engine::Picture early = picture("0", look.theme);
        const engine::Picture late = picture("3", look.theme);
        ASSERT_EQ(early.width, 1180);
        ASSERT_EQ(early.height, 780);
        ASSERT_EQ(late.width, 1180);

        for (const Spot& spot : tiles) {
            SCOPED_TRACE(spot.name);
            const Rgb want = hex(spot.ring ? look.ring : look.inner);
            for (int dy = -3; dy <= 3; dy += 3)
                for (int dx = -3; dx <= 3; dx += 3) {
                    EXPECT_LE(distance(early.at(spot.x + dx, spot.y + dy), want), 2);
                    EXPECT_LE(distance(late.at(spot.x + dx, spot.y + dy), want), 2);
                }
        }

        // The water: the window's top and bottom bands, clear of the island.
        int water = 0, moved = 0;
        for (int y : {20, 60, 100, 700, 740})
            for (int x = 10; x < 1180; x += 10) {
                ++water;
                const Rgb then{early.at(x, y)[0], early.at(x, y)[1], early.at(x, y)[2]};
                moved += distance(late.at(x, y), then) > 0; // the same moment draws the same bytes
            }
        EXPECT_GT(moved, water / 3) << moved << " of " << water << " points of water moved";
    }
}

} // namespace
