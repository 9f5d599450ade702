// Which Frost records have their colour shaded on the half-size grid, and where.
#include "box.hpp"
#include "glass/paint/half_frost.hpp"
#include "glass/paint/layer_quad.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace velmor_client::glass::paint;

constexpr int W = 400, H = 300;

using paint_test::box;

Quad frost(const Geometry& g, float blur = 8, float saturation = 1.8f, Color tint = {1, 1, 1, 0.3f}) {
    return layer_quad(Frost{.blur = blur, .saturation = saturation, .tint = tint}, g, {}, 1, 1);
}
Quad glass(const Geometry& g) { return layer_quad(Glass{.amount = 1, .index = 1.5f, .blur = 8}, g, {}, 1, 1); }

std::vector<bool> on_grid(const std::vector<Quad>& quads) {
    const auto region = glass_region(quads, W, H);
    std::vector<bool> out;
    if (!region) return out;
    for (const PixelBox& texels : half_frost_texels(quads, *region, W, H)) out.push_back(!texels.empty());
    return out;
}

TEST(HalfFrost, WhichFrostIsShadedOnTheGrid) {
    // Backdrop records paint up to a pixel beyond their nodes: nodes two pixels apart are the
    // closest that may share a layer cache.
    const Geometry left = box(20, 20, 100, 80), beside = box(102, 20, 180, 80), far = box(110, 20, 180, 80);
    Geometry clipped_away = left;
    clipped_away.clip = {200, 200, 300, 300};
    struct Case {
        const char* what;
        std::vector<Quad> quads;
        std::vector<bool> half;
    };
    const Case cases[] = {
        {"alone", {frost(left)}, {true}},
        {"too sharp for the grid", {frost(left, 2)}, {false}},
        {"blurred on a grid of half the view", {frost(left, 5)}, {false}},
        {"clipped away", {frost(clipped_away), frost(far)}, {false, true}},
        {"over a fill", {layer_quad(Fill{{1, 0, 0, 1}}, left, {}, 1, 1), frost(left)}, {false, true}},
        {"beside Frost of another filter", {frost(left), frost(beside, 8, 1.2f)}, {false, false}},
        {"beside Frost of another blur", {frost(left), frost(beside, 12)}, {false, false}},
        {"beside Frost of another tint opacity", {frost(left), frost(beside, 8, 1.8f, {1, 1, 1, 0.5f})}, {false, false}},
        {"beside Frost of another tint colour", {frost(left), frost(beside, 8, 1.8f, {1, 0, 0, 0.3f})}, {true, true}},
        {"beside Glass", {frost(left), glass(beside)}, {false, false}},
        {"Glass far enough away", {frost(left), glass(far)}, {true, false}},
        // The middle one leaves the grid for the Glass; its own kind beside it follows.
        {"a row ending in Glass", {frost(box(0, 0, 18, 18)), frost(left), glass(box(20, 82, 100, 120))},
         {false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(on_grid(c.quads), c.half) << c.what;
}

// Every pixel of the drawn box is read from texels of the grid, whose texels are centred on even
// view pixels' corners, and a record is shaded on the texels its pixels read.
TEST(HalfFrost, TheGridHoldsEveryRead) {
    for (const PixelBox drawn : {PixelBox{0, 0, W, H}, PixelBox{19, 19, 101, 81}, PixelBox{20, 21, 22, 24},
                                 PixelBox{1, 0, W - 1, 1}}) {
        const HalfGrid grid = half_grid(drawn, H);
        EXPECT_NE(grid.origin_x % 2, 0);
        EXPECT_NE(grid.origin_y % 2, 0);
        for (int y = H - drawn.max_y; y < H - drawn.min_y; ++y)
            for (int x = drawn.min_x; x < drawn.max_x; ++x) {
                // The two texels either side of the pixel's centre on each axis.
                const int tx = int(std::floor((float(x - grid.origin_x) + 0.5f) / 2 - 0.5f));
                const int ty = int(std::floor((float(y - grid.origin_y) + 0.5f) / 2 - 0.5f));
                ASSERT_TRUE(tx >= 0 && ty >= 0 && tx + 1 < grid.width && ty + 1 < grid.height)
                    << x << "," << y << " of " << drawn.min_x << "," << drawn.min_y;
            }
    }
    // A node from 20 to 100 across and 20 to 80 down paints pixels 19..100 and 19..80, rows 219..280
    // from the bottom; the grid starts at the odd pixels 17 and 217 below them. Pixel 19's centre
    // (19.5) is read from the texels centred on 18 and 20, pixel 100's from those on 100 and 102.
    const std::vector<Quad> alone{frost(box(20, 20, 100, 80))};
    const GlassRegion region = *glass_region(alone, W, H);
    EXPECT_EQ(half_grid(region.drawn, H), (HalfGrid{17, 217, 43, 33}));
    EXPECT_EQ(half_frost_texels(alone, region, W, H), (std::vector{PixelBox{0, 0, 43, 33}}));
}

} // namespace
