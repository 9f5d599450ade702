// The sign-in panel as a person first sees it, in the light and the dark look: the program's
// picture beside one of the town alone at the same moment. The sheet is 430 px wide in the middle
// of the 1180 × 780 window, and its glass blurs the town behind it.
#include <velmor_test/program.hpp>

#include <engine/render/picture.hpp>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class SignInPicture : public ::testing::Test {
protected:
    void SetUp() override {
        program = velmor_test::client_program();
        ASSERT_TRUE(fs::exists(program)) << program;
        dir = fs::temp_directory_path() / ("velmor-sign-in-picture-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    engine::Picture picture(std::vector<std::string> options, const std::string& name) {
        const fs::path out = dir / (name + ".png");
        options.insert(options.end(), {"--at", "2", "--out", out.string()});
        const velmor_test::Ran ran = velmor_test::run_program(program, dir, options);
        EXPECT_EQ(ran.status, 0) << ran.err;
        engine::Picture picture;
        int channels = 0;
        stbi_uc* pixels = stbi_load(out.c_str(), &picture.width, &picture.height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << out;
        if (!pixels) return {};
        picture.rgba.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 4);
        stbi_image_free(pixels);
        return picture;
    }

    fs::path program;
    fs::path dir;
};

const std::uint8_t* at(const engine::Picture& p, int x, int y) { return &p.rgba[(std::size_t(y) * p.width + x) * 4]; }

int distance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// How far the panel's picture departs from the town's at a pixel.
int departure(const engine::Picture& panel, const engine::Picture& town, int x, int y) {
    return distance(at(panel, x, y), at(town, x, y));
}

// Along row y from x = from towards x = to, the first place where the departure jumps: outside
// the sheet it changes smoothly (the backdrop's shade and the sheet's shadow), at its rim at once.
std::optional<int> rim(const engine::Picture& panel, const engine::Picture& town, int from, int to, int y) {
    const int step = from < to ? 1 : -1;
    for (int x = from; x != to; x += step)
        if (std::abs(departure(panel, town, x + 2 * step, y) - departure(panel, town, x, y)) >= 12) return x + step;
    return std::nullopt;
}

// The sharpest step between neighbouring pixels of row y between x0 and x1, and where it is.
std::pair<int, int> sharpest(const engine::Picture& p, int x0, int x1, int y) {
    std::pair<int, int> best{0, x0};
    for (int x = x0; x < x1; ++x) best = std::max(best, std::pair{distance(at(p, x, y), at(p, x + 1, y)), x});
    return best;
}

TEST_F(SignInPicture, TheSheetSitsInTheMiddleOverTheTownAndBlursIt) {
    for (const std::string theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        const engine::Picture panel = picture({"--theme", theme}, "sign-in-" + theme);
        const engine::Picture town = picture({"--show", "sky", "--theme", theme}, "sky-" + theme);
        ASSERT_EQ(panel.width, 1180);
        ASSERT_EQ(panel.height, 780);
        ASSERT_EQ(town.width, 1180);

        // Across the window's middle row the sheet's rims are 430 px apart, centred.
        const auto left = rim(panel, town, 300, 590, 390), right = rim(panel, town, 880, 590, 390);
        ASSERT_TRUE(left && right);
        EXPECT_NEAR(*right - *left, 430, 4);
        EXPECT_NEAR((*left + *right) / 2.0, 590, 3);

        // Under the sheet's bottom padding lie the edges of the island's lawn, sharp in the town's
        // picture: through the glass they are blurred away.
        for (const auto& [x0, x1] : {std::pair{*left + 24, *left + 100}, std::pair{*right - 100, *right - 24}}) {
            const auto [town_step, x] = sharpest(town, x0, x1, 510);
            ASSERT_GE(town_step, 8) << "no edge of the lawn under the sheet near x = " << x;
            EXPECT_LE(sharpest(panel, x - 6, x + 6, 510).first * 3, town_step) << "near x = " << x;
        }
    }
}

} // namespace
