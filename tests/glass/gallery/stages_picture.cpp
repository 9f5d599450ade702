// The sections that are not a plain frame of samples, set against the town in the light and the
// dark look: the six glass panes at their places, the menus' stage with its open sheets and held
// tooltips, the dialog in the middle of the window and the drawer flush with its right edge.
#include "gallery_pictures.hpp"

#include <utility>

namespace gallery_test {
namespace {

int distance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// How far the section's picture departs from the town's at a pixel.
int departure(const engine::Picture& part, const engine::Picture& town, int x, int y) {
    return distance(part.at(x, y), town.at(x, y));
}

// Where the departure from the town changes most between neighbouring pixels along a row (or a
// column), from `from` to `to`: a rim, where the glass begins at once, not its shadow, which fades.
int steepest(const engine::Picture& part, const engine::Picture& town, int from, int to, int fixed, bool along_row) {
    std::pair<int, int> best{-1, from};
    for (int i = from; i < to; ++i) {
        const int a = along_row ? departure(part, town, i, fixed) : departure(part, town, fixed, i);
        const int b = along_row ? departure(part, town, i + 1, fixed) : departure(part, town, fixed, i + 1);
        const int jump = std::abs(b - a);
        if (jump > best.first) best = {jump, a < b ? i + 1 : i};
    }
    return best.second;
}

// The sharpest step between neighbouring pixels along a row (dy = 0) or a column, from `from` to
// `to` (excluded): its size and where it is.
std::pair<int, int> sharpest(const engine::Picture& p, int from, int to, int fixed, bool along_row) {
    std::pair<int, int> best{0, from};
    for (int i = from; i < to; ++i) {
        const int d =
            along_row ? distance(p.at(i, fixed), p.at(i + 1, fixed)) : distance(p.at(fixed, i), p.at(fixed, i + 1));
        best = std::max(best, std::pair{d, i});
    }
    return best;
}

const char* const THEMES[] = {"light", "dark"};

// Differences this strong are glass or what lies on it, not a shadow; a rim is found within EDGE.
constexpr int STRONG = 24;
constexpr int EDGE = 4;

TEST(GlassPicture, SixPanesAtTheirPlacesAndNothingElse) {
    PictureDir dir("glass-panes");
    for (const std::string theme : THEMES) {
        SCOPED_TRACE(theme);
        const engine::Picture town = shoot(dir.path, "sky", {"--show", "sky"}, theme);
        const engine::Picture panes = shoot(dir.path, "glass", {"--show", "glass", "--part", "glass"}, theme);
        ASSERT_EQ(panes.width, 1180);
        ASSERT_EQ(town.width, 1180);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // 280 × 160 from 40 px in, 24 px apart, three to a line. The row and the column
            // looked along cross the pane clear of its texts.
            const int left = 40 + 304 * (i % 3), top = 40 + 184 * (i / 3), right = left + 280, bottom = top + 160;
            const int row = top + 120, column = left + 200;
            EXPECT_NEAR(steepest(panes, town, left - 8, left + 8, row, true), left, 2);
            EXPECT_NEAR(steepest(panes, town, right - 8, right + 8, row, true), right - 1, 2);
            EXPECT_NEAR(steepest(panes, town, top - 8, top + 8, column, false), top, 2);
            EXPECT_NEAR(steepest(panes, town, bottom - 8, bottom + 8, column, false), bottom - 1, 2);
        }
        // Beside and below the panes only their shadows, which fall downward and reach furthest
        // from the frosted ones.
        const Box any = differing(panes, town, 2);
        EXPECT_GE(any.top, 40 - 24);
        EXPECT_LE(any.right, 928 + 64);
        EXPECT_LE(any.bottom, 384 + 80);
    }
}

// How much neighbouring pixels differ across a box: high over text and rims, low over frost.
long roughness(const engine::Picture& p, const Box& b) {
    long sum = 0;
    for (int y = b.top; y < b.bottom; y += 2)
        for (int x = b.left; x < b.right; ++x) sum += distance(p.at(x, y), p.at(x + 1, y));
    return sum;
}

TEST(MenusPicture, TheStageAtTheFrameWithItsSheetsAndTooltipsShown) {
    PictureDir dir("menus");
    for (const std::string theme : THEMES) {
        SCOPED_TRACE(theme);
        // The stage at the first frame, against the town at the same moment: 760 × 300, 40 px
        // in (the last tooltip stands beyond it, right of x = 860).
        const engine::Picture first_town = shoot(dir.path, "sky", {"--show", "sky"}, theme);
        const engine::Picture first = shoot(dir.path, "menus-first", {"--show", "glass", "--part", "menus"}, theme);
        ASSERT_EQ(first.width, 1180);
        const Box stage = differing(first, first_town, STRONG, {0, 0, 860, 780});
        EXPECT_NEAR(stage.left, 40, EDGE);
        EXPECT_NEAR(stage.top, 40, EDGE);
        // Its shadow falls to the right and below, strongly near the glass: there the rims are
        // where the departure jumps.
        EXPECT_NEAR(steepest(first, first_town, 792, 808, 300, true), 799, 2);
        EXPECT_NEAR(steepest(first, first_town, 332, 348, 700, false), 339, 2);

        // A second in, twenty frames on, the sheets and bubbles have come in and rest.
        const engine::Picture town = shoot(dir.path, "sky", {"--show", "sky"}, theme, "1", Clock::Steps);
        const engine::Picture menus =
            shoot(dir.path, "menus", {"--show", "glass", "--part", "menus"}, theme, "1", Clock::Steps);
        ASSERT_EQ(menus.width, 1180);
        // The menu's four rows and the details' two lines stand out of the stage's frost, which
        // is as smooth as ever beside them.
        const long frost = roughness(menus, {300, 215, 620, 290});
        EXPECT_GT(roughness(menus, {70, 125, 260, 270}), 4 * frost);
        EXPECT_GT(roughness(menus, {360, 125, 640, 185}), 4 * frost);
        // The bubble under "Hover" lies over the sun, beyond the stage: the town does not move there.
        int covered = 0;
        for (int y = 118; y < 142; y += 2)
            for (int x = 926; x < 974; x += 2) covered += departure(menus, town, x, y) > STRONG;
        EXPECT_GT(covered, 12 * 24 / 3) << "of 288 points over the sun";
    }
}

TEST(OverlayPicture, TheDialogStandsInTheMiddleAndTheDrawerAtTheRightEdge) {
    PictureDir dir("overlays");
    for (const std::string theme : THEMES) {
        SCOPED_TRACE(theme);
        // A second in, twenty frames on, the panels have sprung into place and rest; the scrim
        // frosts all behind them.
        const engine::Picture dialog =
            shoot(dir.path, "dialog", {"--show", "glass", "--part", "dialog"}, theme, "1", Clock::Steps);
        const engine::Picture drawer =
            shoot(dir.path, "drawer", {"--show", "glass", "--part", "drawer"}, theme, "1", Clock::Steps);
        ASSERT_EQ(dialog.width, 1180);
        ASSERT_EQ(dialog.height, 780);

        // The dialog: 480 wide about the window's middle, its height about the middle too (the
        // row and the column cross it clear of its texts and buttons).
        const auto left = sharpest(dialog, 300, 400, 368, true), right = sharpest(dialog, 780, 880, 368, true);
        EXPECT_NEAR(left.second, 350, 2);
        EXPECT_NEAR(right.second, 829, 2);
        EXPECT_GE(left.first, 8);
        const auto top = sharpest(dialog, 200, 380, 600, false), bottom = sharpest(dialog, 400, 600, 600, false);
        EXPECT_NEAR((top.second + bottom.second + 1) / 2.0, 390, 2);
        EXPECT_GT(bottom.second - top.second, 100);

        // The drawer: its left rim 400 px in from the right edge on every row below its texts,
        // smooth frost after it, and its right rim in the window's last column.
        for (int y : {300, 500, 700}) {
            const auto rim_at = sharpest(drawer, 700, 860, y, true);
            EXPECT_NEAR(rim_at.second, 779, 2) << y;
            EXPECT_GE(rim_at.first, 6) << y;
            EXPECT_LE(sharpest(drawer, 800, 1160, y, true).first, 3) << y << ": frost, and nothing on it here";
            const auto edge = sharpest(drawer, 1160, 1179, y, true);
            EXPECT_EQ(edge.second, 1178) << y << ": the panel's right rim is the window's last column";
            EXPECT_GE(edge.first, 6) << y;
        }
    }
}

// How far brightness ranges over a box: wide where a glyph is drawn, narrow over frost.
int spread(const engine::Picture& p, const Box& b) {
    int low = 255, high = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            low = std::min(low, velmor_test::luma(p.at(x, y)));
            high = std::max(high, velmor_test::luma(p.at(x, y)));
        }
    return high - low;
}

// With the whole gallery up, the drawer came after the dialog and is drawn whole above it: the
// dialog's close glyph, in its top right corner, lies under the drawer's frost, not on it, and the
// drawer's scrim frosts the dialog as it frosts all else behind it.
TEST(OverlayPicture, TheDrawerIsDrawnWholeAboveTheDialogBeforeIt) {
    PictureDir dir("stacked");
    for (const std::string theme : THEMES) {
        SCOPED_TRACE(theme);
        const engine::Picture dialog =
            shoot(dir.path, "dialog", {"--show", "glass", "--part", "dialog"}, theme, "1", Clock::Steps);
        const engine::Picture both = shoot(dir.path, "gallery", {"--show", "glass"}, theme, "1", Clock::Steps);
        ASSERT_EQ(both.width, 1180);
        // The drawer's left rim, 400 px in from the right edge, crosses the glyph's row.
        EXPECT_NEAR(sharpest(both, 740, 790, 344, true).second, 779, 2);
        const Box glyph{786, 336, 806, 354};
        EXPECT_GT(spread(dialog, glyph), 80) << "the glyph, where the dialog is alone";
        EXPECT_LT(spread(both, glyph), 16) << "frost over the glyph";
        EXPECT_EQ(velmor_test::sharp_edges(both, glyph.left, glyph.top, glyph.right, glyph.bottom, 40), 0);
        // The dialog's title, sharp where the dialog is alone, is soft under the drawer's scrim;
        // the drawer's own title is sharp.
        const Box title{368, 334, 490, 356};
        EXPECT_GT(velmor_test::sharp_edges(dialog, title.left, title.top, title.right, title.bottom, 40), 10);
        EXPECT_EQ(velmor_test::sharp_edges(both, title.left, title.top, title.right, title.bottom, 40), 0);
        EXPECT_GT(velmor_test::sharp_edges(both, 798, 24, 895, 46, 40), 10);
    }
}

} // namespace
} // namespace gallery_test
