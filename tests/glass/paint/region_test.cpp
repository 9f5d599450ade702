// Which part of a view the glass passes work on, how deep the pyramid goes, and which program
// paints each record.
#include "glass/paint/layer_program.hpp"
#include "glass/paint/layer_quad.hpp"
#include "glass/paint/passes.hpp"
#include "glass/paint/prepare.hpp"
#include "glass/paint/region.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace velmor_client::glass::paint;

Geometry box(float x0, float y0, float x1, float y1) {
    Geometry g;
    g.centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    g.half = {(x1 - x0) / 2, (y1 - y0) / 2};
    return g;
}

TEST(GlassRegion, PyramidDepth) {
    struct Case {
        int width, height, levels;
    };
    for (const auto& c : {Case{100, 60, 6}, Case{1920, 1080, 8}, Case{1180, 780, 8}, Case{128, 4000, 8},
                          Case{127, 127, 7}, Case{1, 500, 1}, Case{2, 2, 2}})
        EXPECT_EQ(pyramid_levels(c.width, c.height), c.levels) << c.width << "x" << c.height;
    // A deviation of 40 px (variance 1600) lies between the spreads of levels 5 and 6.
    EXPECT_EQ(level_read(40, 8), 6);
    EXPECT_EQ(level_read(0, 8), 0);
    EXPECT_EQ(level_read(8, 1), 0);   // a one-level pyramid has nothing coarser
    EXPECT_EQ(level_read(500, 6), 5); // beyond the top: the top alone
    EXPECT_EQ(level_read(0.5f, 2), 1);
}

// The blur mixes the smooth reads of the two levels whose spreads (variances of 37.08 and 149.08 px²
// for levels 3 and 4) lie around the deviation's variance, by where it lies between them.
TEST(GlassRegion, BlurMixesTheLevelsAroundItsVariance) {
    struct Case {
        float sigma;
        int levels;
        LevelMix mix;
    };
    for (const Case& c : {Case{0, 8, {0, 0, 0}}, Case{8, 1, {0, 0, 0}}, Case{std::sqrt(93.0833f), 8, {3, 4, 0.5f}},
                          Case{std::sqrt(37.1f), 8, {3, 4, 0}}, Case{500, 6, {5, 5, 0}}, Case{0.5f, 2, {0, 1, 0.12f}}}) {
        const LevelMix got = level_mix(c.sigma, c.levels);
        EXPECT_EQ(got.finer, c.mix.finer) << c.sigma;
        EXPECT_EQ(got.coarser, c.mix.coarser) << c.sigma;
        EXPECT_NEAR(got.coarser_share, c.mix.coarser_share, 1e-3) << c.sigma;
        EXPECT_EQ(level_read(c.sigma, c.levels), c.mix.coarser) << c.sigma;
    }
}

TEST(GlassRegion, CoversWhatIsDrawnAndWhatIsRead) {
    constexpr int W = 400, H = 300;
    // Nothing, or nothing visible.
    EXPECT_FALSE(glass_region({}, W, H));
    EXPECT_FALSE(glass_region(std::vector{layer_quad(Fill{{1, 1, 1, 1}}, box(10, 10, 50, 50), {}, 1, 0)}, W, H));
    Geometry clipped_away = box(10, 10, 50, 50);
    clipped_away.clip = {100, 100, 200, 200};
    EXPECT_FALSE(glass_region(std::vector{layer_quad(Fill{{1, 1, 1, 1}}, clipped_away, {}, 1, 1)}, W, H));

    // A fill covers its box and a pixel round it; it reads nothing beyond.
    const auto fill = glass_region(std::vector{layer_quad(Fill{{1, 1, 1, 1}}, box(10, 20, 50, 60), {}, 1, 1)}, W, H);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->drawn, (PixelBox{9, 19, 51, 61}));
    EXPECT_EQ(fill->read, fill->drawn);
    EXPECT_EQ(fill->top_level, 0);

    // A shadow reaches out by its offset, 1.5 × its blur and its spread; the clip cuts it.
    Geometry shadowed = box(100, 100, 200, 150);
    shadowed.clip = {0, 0, 400, 152};
    const auto shadow =
        glass_region(std::vector{layer_quad(Shadow{{0, 0, 0, 1}, 4, -2, 10, 3}, shadowed, {}, 1, 1)}, W, H);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->drawn, (PixelBox{100 - 23, 100 - 21, 200 + 23, 152}));

    // Frost over the real backdrop reads around itself as far as its blur reaches, within the view.
    const auto frost = glass_region(std::vector{layer_quad(Frost{.blur = 8}, box(100, 100, 200, 150), {}, 1, 1),
                                                layer_quad(Fill{{1, 1, 1, 1}}, box(0, 280, 10, 300), {}, 1, 1)},
                                    W, H);
    ASSERT_TRUE(frost);
    EXPECT_EQ(frost->drawn, (PixelBox{0, 99, 201, 300}));
    EXPECT_EQ(frost->top_level, level_read(8, pyramid_levels(W, H)));
    EXPECT_LT(frost->read.min_x, 99 - 8 * 3);
    EXPECT_GT(frost->read.max_y, 151 + 8 * 3);
    // Glass inside glass is painted from the outer glass's tint: it reads nothing.
    const auto inner = glass_region(
        std::vector{layer_quad(Frost{.blur = 8}, box(100, 100, 200, 150), {true, {14, 1, 1, 1}, {}}, 1, 1)}, W, H);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->read, inner->drawn);
    EXPECT_EQ(inner->top_level, 0);
}

// Glass over the real backdrop is grouped by blur deviation; each group's grid is two levels finer
// than the finer level its deviation mixes, and covers what its quads read.
TEST(GlassRegion, BlurGroups) {
    constexpr int W = 1180, H = 780;
    EXPECT_EQ(blur_grid_level(14, 8), 3); // mixes levels 4 and 5
    EXPECT_EQ(blur_grid_level(30, 8), 4); // 5 and 6
    EXPECT_EQ(blur_grid_level(3, 8), 0);
    EXPECT_EQ(blur_grid_level(0, 8), 0);
    const Under below{true, {14, 1, 1, 1}, {1, 1, 1, 0.5f}};
    const std::vector<Quad> quads{
        layer_quad(Frost{.blur = 14}, box(100, 100, 200, 150), {}, 1, 1),
        layer_quad(Fill{{1, 1, 1, 1}}, box(0, 0, 10, 10), {}, 1, 1),
        layer_quad(Glass{.amount = 0.5f, .index = 1.5f, .blur = 30}, box(300, 100, 400, 140), {}, 1, 1),
        layer_quad(Frost{.blur = 14}, box(500, 500, 520, 520), {}, 1, 1),
        layer_quad(Frost{.blur = 30}, box(130, 110, 150, 120), below, 1, 1), // inside other glass
        layer_quad(Frost{.blur = 50}, box(600, 600, 700, 700), {}, 1, 0),    // at opacity 0
    };
    const auto region = glass_region(quads, W, H);
    ASSERT_TRUE(region);
    ASSERT_EQ(region->blurs.size(), 2u);
    EXPECT_EQ(region->blurs[0].sigma, 14);
    EXPECT_EQ(region->blurs[0].level, 3);
    EXPECT_EQ(region->blurs[0].box, (PixelBox{99, 99, 521, 521}));
    EXPECT_EQ(region->blurs[1].sigma, 30);
    EXPECT_EQ(region->blurs[1].level, 4);
    // Bent glass reads beyond what it draws (a pixel round it) by its greatest bend,
    // 20 px × 0.5 × (1.5 − 1) / 1.5 × 0.48 = 1.6 px, and a pixel more.
    EXPECT_EQ(region->blurs[1].box, (PixelBox{296, 96, 404, 144}));
    EXPECT_EQ(region->top_level, 6);
    EXPECT_EQ(region->blur_of(quads[0]), &region->blurs[0]);
    EXPECT_EQ(region->blur_of(quads[3]), &region->blurs[0]);
    EXPECT_EQ(region->blur_of(quads[2]), &region->blurs[1]);
    for (std::size_t i : {1, 4, 5}) EXPECT_EQ(region->blur_of(quads[i]), nullptr) << i;
    // The pyramid holds everything the groups read, and more than what is drawn.
    EXPECT_LE(region->read.min_x, region->drawn.min_x);
    EXPECT_GT(region->read.max_y, 521 + 64);
}

TEST(GlassRegion, LevelBoxesRoundOutward) {
    const PixelBox box{5, 7, 21, 30};
    EXPECT_EQ(at_level(box, 0, 100, 80, 0), box);
    EXPECT_EQ(at_level(box, 1, 100, 80, 0), (PixelBox{2, 3, 11, 15}));
    EXPECT_EQ(at_level(box, 2, 100, 80, 2), (PixelBox{0, 0, 8, 10}));
    EXPECT_EQ(at_level(PixelBox{90, 70, 100, 80}, 3, 100, 80, 2), (PixelBox{9, 6, 12, 10}));
}

// Views share one list in view order; each keeps its own range; a view with nothing to show gets
// none (and so no passes).
TEST(PreparedFrame, ViewsShareOneListInTurn) {
    const std::vector<Quad> first{layer_quad(Fill{{1, 1, 1, 1}}, box(0, 0, 10, 10), {}, 1, 1),
                                  layer_quad(Frost{.blur = 4}, box(20, 20, 60, 60), {}, 1, 1)};
    const std::vector<Quad> hidden{layer_quad(Fill{{1, 1, 1, 1}}, box(0, 0, 10, 10), {}, 1, 0)};
    const std::vector<Quad> second{layer_quad(Ring{}, box(5, 5, 25, 25), {}, 1, 1)};
    const std::vector<ViewList> lists{{7, first}, {8, {}}, {9, hidden}, {3, second}};
    PreparedFrame frame;
    prepare_frame(lists, frame);
    ASSERT_EQ(frame.all.size(), 3u);
    ASSERT_EQ(frame.views.size(), 2u);
    ASSERT_TRUE(frame.find(7));
    EXPECT_EQ(frame.find(7)->first, 0u);
    EXPECT_EQ(frame.find(7)->end, 2u);
    ASSERT_TRUE(frame.find(3));
    EXPECT_EQ(frame.find(3)->first, 2u);
    EXPECT_EQ(frame.find(3)->end, 3u);
    EXPECT_EQ(frame.all[2], second[0]);
    EXPECT_FALSE(frame.find(8));
    EXPECT_FALSE(frame.find(9));
    // The next frame starts afresh.
    prepare_frame(std::vector<ViewList>{{3, second}}, frame);
    EXPECT_EQ(frame.all.size(), 1u);
    EXPECT_FALSE(frame.find(7));
}

TEST(GlassPrograms, OneProgramPerKindOfRecord) {
    const Geometry g = box(0, 0, 40, 40);
    const Under under{true, {10, 1, 1, 1}, {1, 1, 1, 0.5f}};
    const Under clear_under{true, {10, 1, 1, 1}, {1, 1, 1, 0}};
    const Color ink{0.2f, 0.3f, 0.4f, 0.5f}, opaque{0.2f, 0.3f, 0.4f, 1};
    struct Case {
        const char* what;
        Quad quad;
        std::optional<LayerProgram> program;
    };
    const std::optional<LayerProgram> none;
    const auto own = [](Kind kind) { return std::optional(LayerProgram{kind}); };
    const std::optional<LayerProgram> in_glass = LayerProgram{Kind::Frost, true};
    Quad unknown = layer_quad(Fill{ink}, g, {}, 1, 1);
    unknown.p.x = float(kind_count);
    Quad between = layer_quad(Fill{ink}, g, {}, 1, 1);
    between.p.x = 2.5f;
    const Case cases[] = {
        {"frost", layer_quad(Frost{.blur = 4}, g, {}, 1, 1), own(Kind::Frost)},
        {"glass", layer_quad(Glass{.amount = 0.5f, .index = 1.5f}, g, {}, 1, 1), own(Kind::Glass)},
        {"glass that bends nothing", layer_quad(Glass{.amount = 0, .shine = 1}, g, {}, 1, 1), own(Kind::Frost)},
        // An opaque tint shows none of the backdrop.
        {"frost of an opaque tint", layer_quad(Frost{.blur = 4, .tint = opaque}, g, {}, 1, 1), own(Kind::Fill)},
        {"glass of an opaque tint", layer_quad(Glass{.amount = 0.5f, .index = 1.5f, .tint = opaque}, g, {}, 1, 1),
         own(Kind::Fill)},
        {"frost of a nearly opaque tint", layer_quad(Frost{.blur = 4, .tint = {1, 1, 1, 0.99f}}, g, {}, 1, 1),
         own(Kind::Frost)},
        {"frost in frost", layer_quad(Frost{}, g, under, 1, 1), in_glass},
        {"glass in frost", layer_quad(Glass{.amount = 0.5f, .index = 1.5f}, g, under, 1, 1), in_glass},
        {"fill", layer_quad(Fill{ink}, g, under, 1, 1), own(Kind::Fill)},
        {"shadow", layer_quad(Shadow{ink}, g, {}, 1, 1), own(Kind::Shadow)},
        {"inset", layer_quad(Inset{ink}, g, {}, 1, 1), own(Kind::Inset)},
        {"ring", layer_quad(Ring{ink}, g, {}, 1, 1), own(Kind::Ring)},
        {"gradient", layer_quad(Gradient{ink}, g, {}, 1, 1), own(Kind::Gradient)},
        {"glint", layer_quad(Glint{.color = ink}, g, {}, 1, 1), own(Kind::Glint)},
        {"arc", layer_quad(Arc{ink}, g, {}, 1, 1), own(Kind::Arc)},
        {"dashes", layer_quad(Dashes{ink}, g, {}, 1, 1), own(Kind::Dashes)},
        {"opacity 0", layer_quad(Fill{ink}, g, {}, 1, 0), none},
        {"unknown kind", unknown, none},
        {"no kind between two", between, none},
        // A clear colour paints nothing, unless something else of the record shows.
        {"clear fill", layer_quad(Fill{}, g, {}, 1, 1), none},
        {"clear shadow", layer_quad(Shadow{.blur = 8}, g, {}, 1, 1), none},
        {"clear inset", layer_quad(Inset{.blur = 8}, g, {}, 1, 1), none},
        {"clear ring", layer_quad(Ring{.width = 1}, g, {}, 1, 1), none},
        {"clear ring with unlit glints", layer_quad(Ring{.spread = 90, .width = 1}, g, {}, 1, 1), none},
        {"clear ring lit by its glint", layer_quad(Ring{.spread = 90, .width = 1, .spec = 1}, g, {}, 1, 1),
         own(Kind::Ring)},
        {"clear ring lit by the glint opposite", layer_quad(Ring{.spread = 90, .width = 1, .counter = 1}, g, {}, 1, 1),
         own(Kind::Ring)},
        {"clear gradient", layer_quad(Gradient{}, g, {}, 1, 1), none},
        {"gradient to a colour", layer_quad(Gradient{.to = ink}, g, {}, 1, 1), own(Kind::Gradient)},
        {"clear glint", layer_quad(Glint{}, g, {}, 1, 1), none},
        {"clear arc", layer_quad(Arc{.span = 90, .width = 2}, g, {}, 1, 1), none},
        {"clear dashes", layer_quad(Dashes{.width = 2, .dash = 4, .gap = 4}, g, {}, 1, 1), none},
        {"clear frost shows the backdrop", layer_quad(Frost{}, g, {}, 1, 1), own(Kind::Frost)},
        {"clear frost in clear frost", layer_quad(Frost{}, g, clear_under, 1, 1), none},
        {"clear frost in tinted frost", layer_quad(Frost{}, g, under, 1, 1), in_glass},
    };
    for (const auto& c : cases) EXPECT_EQ(c.program, program_for(c.quad)) << c.what;
}

TEST(GlassPrograms, DefinesGoRightAfterTheVersionLine) {
    EXPECT_EQ(with_define("#version 330 core\nvoid main() {}\n", "LAYER_RING"),
              "#version 330 core\n#define LAYER_RING\nvoid main() {}\n");
    EXPECT_EQ(with_define("#version 330 core", "X"), "#version 330 core\n#define X\n");
}

} // namespace
