// The sections of samples each set against the town: a picture of one section differs from a
// picture of the town alone, taken at the same moment in the same look, only within the section's
// frame (760 px wide, 40 px in from the window's left and top) and the reach of its shadow. The
// pictures are of the first frame: later ones fall at moments that differ from run to run, and the
// water moves between them.
#include "gallery_pictures.hpp"

namespace gallery_test {
namespace {

// How far the frame's soft shadow darkens the town around it, in px: it falls downward.
constexpr int SHADOW_REACH = 40;
constexpr int SHADOW_BELOW = 64;
// A difference this strong is the frame's glass, what lies on it, or the darkest rim of its shadow
// (a few px wide, EDGE).
constexpr int STRONG = 24;
constexpr int EDGE = 6;

class SectionPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(SectionPicture, DiffersFromTheTownOnlyInsideItsFrame) {
    const std::string part = GetParam();
    PictureDir dir(part);
    for (const std::string theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        const engine::Picture sky = shoot(dir.path, "sky", {"--show", "sky"}, theme);
        const engine::Picture section = shoot(dir.path, part, {"--show", "glass", "--part", part}, theme);
        ASSERT_EQ(sky.width, 1180);
        ASSERT_EQ(sky.height, 780);
        ASSERT_EQ(section.width, sky.width);
        ASSERT_EQ(section.height, sky.height);

        const Box frame = differing(section, sky, STRONG);
        ASSERT_FALSE(frame.empty()) << "the section does not show";
        EXPECT_NEAR(frame.left, 40, EDGE);
        EXPECT_NEAR(frame.top, 40, EDGE);
        EXPECT_NEAR(frame.right, 800, EDGE);
        EXPECT_GT(frame.bottom, 40 + 100);
        EXPECT_LT(frame.bottom, 780 - SHADOW_BELOW) << "the section fits in the window";

        const Box any = differing(section, sky, 2);
        EXPECT_GE(any.left, frame.left - SHADOW_REACH);
        EXPECT_GE(any.top, frame.top - SHADOW_REACH);
        EXPECT_LE(any.right, frame.right + SHADOW_REACH);
        EXPECT_LE(any.bottom, frame.bottom + SHADOW_BELOW);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, SectionPicture,
                         ::testing::Values("buttons", "toggles", "choices", "marks", "figures", "fields", "ranges",
                                           "bars", "steps", "notices"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace gallery_test
