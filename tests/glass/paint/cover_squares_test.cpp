// The squares a view's kept layers are laid on, and those among them that read the half-size grid.
#include "box.hpp"
#include "glass/paint/cover_squares.hpp"
#include "glass/paint/layer_quad.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velmor_client::glass::paint;

constexpr int W = 400, H = 300;

using paint_test::box;

Quad of(const Layer& layer, const Geometry& g, float opacity = 1) { return layer_quad(layer, g, {}, 1, opacity); }

// Whether a view pixel (y down) lies in one of rectangles [first, end) (y up).
bool covered(const std::vector<glm::vec4>& rectangles, int x, int y, std::size_t first = 0,
             std::size_t end = std::size_t(-1)) {
    const float cx = float(x) + 0.5f, cy = float(H - y) - 0.5f;
    for (std::size_t i = first; i < std::min(end, rectangles.size()); ++i) {
        const glm::vec4& r = rectangles[i];
        if (cx > r.x && cx < r.z && cy > r.y && cy < r.w) return true;
    }
    return false;
}

TEST(CoverSquares, EveryPaintedPixelAndNotTheSceneBetween) {
    // A panel down the left with a shadow, a card at the bottom right, and between them a record
    // that shows nothing.
    const Quad panel = of(Frost{.blur = 20, .tint = {1, 1, 1, 0.3f}}, box(10, 10, 110, 290));
    const Quad shadow = of(Shadow{{0, 0, 0, 0.3f}, 0, 8, 24, 0}, box(10, 10, 110, 290));
    const Quad card = of(Fill{{1, 1, 1, 1}}, box(301, 251, 383, 289));
    const Quad unseen = of(Fill{{1, 1, 1, 1}}, box(180, 100, 260, 200), 0);
    const std::vector<Quad> quads{shadow, panel, card, unseen};
    const PixelBox drawn = glass_region(quads, W, H)->drawn;
    // The panel's colour is on the grid.
    const std::vector<PixelBox> on_grid{{}, {0, 0, 1, 1}, {}, {}};
    const CoverSquares squares = cover_squares(quads, on_grid, drawn, W, H);
    const auto& rectangles = squares.rectangles;
    for (const Quad* q : {&panel, &shadow, &card}) {
        const PixelBox box = painted_box(*q, W, H);
        for (int y = box.min_y; y < box.max_y; ++y)
            for (int x = box.min_x; x < box.max_x; ++x) {
                ASSERT_TRUE(covered(rectangles, x, y)) << x << "," << y;
                // Once, and the panel's among the first.
                ASSERT_NE(covered(rectangles, x, y, 0, squares.on_grid), covered(rectangles, x, y, squares.on_grid))
                    << x << "," << y;
                if (q == &panel) ASSERT_TRUE(covered(rectangles, x, y, 0, squares.on_grid)) << x << "," << y;
            }
    }
    // The card's squares are not read from the grid.
    EXPECT_FALSE(covered(rectangles, 340, 270, 0, squares.on_grid));
    // With nothing on the grid, none is.
    EXPECT_EQ(cover_squares(quads, {}, drawn, W, H).on_grid, 0u);
    for (const glm::vec4& r : rectangles) {
        EXPECT_GE(r.x, float(drawn.min_x));
        EXPECT_LE(r.z, float(drawn.max_x));
        EXPECT_GE(r.y, float(H - drawn.max_y));
        EXPECT_LE(r.w, float(H - drawn.min_y));
    }
    // The scene between the panel's shadow and the card, and behind the record that shows nothing.
    for (auto [x, y] : {std::pair{220, 150}, {200, 40}, {280, 200}})
        EXPECT_FALSE(covered(rectangles, x, y)) << x << "," << y;
}

} // namespace
