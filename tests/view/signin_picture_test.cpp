// The sign-in panel as a person first sees it, in the light and the dark look: the program's
// picture beside one of the town alone at the same moment. The sheet is 430 px wide in the middle
// of the 1180 × 780 window, and its glass blurs the town behind it.
#include <velmor_test/pictures.hpp>
#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using velmor_test::Band;

class SignInPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(velmor_test::client_program())) << velmor_test::client_program();
        dir = fs::temp_directory_path() / ("velmor-sign-in-picture-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

int distance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The sharpest step between neighbouring pixels of row y between x0 and x1, and where it is.
std::pair<int, int> sharpest(const engine::Picture& p, int x0, int x1, int y) {
    std::pair<int, int> best{0, x0};
    for (int x = x0; x < x1; ++x) best = std::max(best, std::pair{distance(p.at(x, y), p.at(x + 1, y)), x});
    return best;
}

// Rows the first step's sheet covers around the window's middle.
constexpr Band middle{330, 450};

TEST_F(SignInPicture, TheSheetSitsInTheMiddleOverTheTownAndBlursIt) {
    for (const std::string theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        const engine::Picture panel = velmor_test::shoot(dir, "sign-in", {}, theme, "2");
        const engine::Picture town = velmor_test::shoot(dir, "sky", {"--show", "sky"}, theme, "2");
        ASSERT_EQ(panel.width, 1180);
        ASSERT_EQ(panel.height, 780);
        ASSERT_EQ(town.width, 1180);
        ASSERT_EQ(town.height, 780);

        // The sheet's rims are 430 px apart, centred; each scan starts in the backdrop 30 px
        // outside where the rim belongs.
        const auto left = velmor_test::rim(panel, town, 345, 590, middle);
        const auto right = velmor_test::rim(panel, town, 835, 590, middle);
        ASSERT_TRUE(left && right);
        EXPECT_NEAR(*right - *left, 430, 4);
        EXPECT_NEAR((*left + *right) / 2.0, 590, 3);

        // Under the sheet's bottom padding lie the edges of the island's lawn, sharp in the town's
        // picture: through the glass they are blurred away. The lawn stands still while the sea
        // moves, so one row tells.
        for (const auto& [x0, x1] : {std::pair{*left + 24, *left + 100}, std::pair{*right - 100, *right - 24}}) {
            const auto [town_step, x] = sharpest(town, x0, x1, 510);
            ASSERT_GE(town_step, 8) << "no edge of the lawn under the sheet near x = " << x;
            EXPECT_LE(sharpest(panel, x - 6, x + 6, 510).first * 3, town_step) << "near x = " << x;
        }
    }
}

// The panel is built in the first frame, and drawn in its look in that same frame: a picture
// taken at once already shows the sheet (both pictures are of the first frame, so the sea in them
// is the same).
TEST_F(SignInPicture, TheFirstFrameAlreadyShowsTheSheet) {
    const engine::Picture panel = velmor_test::shoot(dir, "first", {}, "light", "0");
    const engine::Picture town = velmor_test::shoot(dir, "first-sky", {"--show", "sky"}, "light", "0");
    const auto left = velmor_test::rim(panel, town, 345, 590, middle);
    const auto right = velmor_test::rim(panel, town, 835, 590, middle);
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(*right - *left, 430, 4);
}

} // namespace
