// When a view's layers are painted straight, into the kept picture, or from it.
#include "box.hpp"
#include "glass/paint/layer_cache.hpp"
#include "glass/paint/layer_quad.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velmor_client::glass::paint;

using paint_test::box;

Quad frost(const Geometry& g) { return layer_quad(Frost{.blur = 8}, g, {}, 1, 1); }
Quad fill(const Geometry& g) { return layer_quad(Fill{{1, 1, 1, 1}}, g, {}, 1, 1); }

TEST(LayerCache, BackdropRecordsApart) {
    const Under under{true, {10, 1, 1, 1}, {1, 1, 1, 0.5f}};
    Geometry clipped = box(50, 0, 100, 40);
    clipped.clip = {80, -1e9f, 1e9f, 1e9f};
    struct Case {
        const char* what;
        std::vector<Quad> quads;
        bool apart;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"side by side", {frost(box(0, 0, 40, 40)), frost(box(50, 0, 90, 40))}, true},
        {"overlapping", {frost(box(0, 0, 40, 40)), frost(box(30, 30, 60, 60))}, false},
        // A backdrop record paints up to a pixel beyond its node.
        {"a pixel apart", {frost(box(0, 0, 40, 40)), frost(box(41, 0, 80, 40))}, false},
        {"other kinds may overlap",
         {frost(box(0, 0, 40, 40)), fill(box(10, 10, 60, 60)), fill(box(0, 0, 40, 40))},
         true},
        {"glass in the frost paints no backdrop",
         {frost(box(0, 0, 40, 40)), layer_quad(Frost{}, box(10, 10, 30, 30), under, 1, 1)},
         true},
        {"clipped apart", {frost(box(0, 0, 70, 40)), frost(clipped)}, true},
        {"hidden", {frost(box(0, 0, 40, 40)), layer_quad(Frost{}, box(10, 10, 30, 30), {}, 1, 0)}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(backdrops_apart(c.quads), c.apart) << c.what;
}

Quad shadow(const Geometry& g) { return layer_quad(Shadow{{0, 0, 0, 1}, 2, 0, 4, 0}, g, {}, 1, 1); }

// Where records paint otherwise than before: the changed records' pixels as they were and as they
// are, and nothing of the records that stayed.
TEST(LayerCache, ChangedPixels) {
    const Quad panel = frost(box(0, 0, 100, 100)), a = fill(box(10, 10, 20, 20)), b = fill(box(60, 60, 70, 70));
    const Quad a_moved = fill(box(12, 30, 22, 40)), hidden = layer_quad(Fill{{1, 1, 1, 1}}, box(40, 40, 50, 50), {}, 1, 0);
    Geometry clipped = box(30, 30, 50, 50);
    clipped.clip = {40, -1e9f, 1e9f, 1e9f};
    struct Case {
        const char* what;
        std::vector<Quad> before, now;
        PixelBox changed;
    };
    const Case cases[] = {
        {"the same", {panel, a, b}, {panel, a, b}, {}},
        {"one moved", {panel, a, b}, {panel, a_moved, b}, {9, 9, 23, 41}},
        {"two changed", {panel, a, b}, {panel, a_moved, fill(box(60, 60, 75, 70))}, {9, 9, 76, 71}},
        {"one added in the middle", {panel, a, b}, {panel, a, a_moved, b}, {11, 29, 23, 41}},
        {"one taken away", {panel, a, b}, {panel, b}, {9, 9, 21, 21}},
        {"one added at the end", {panel, a}, {panel, a, b}, {59, 59, 71, 71}},
        {"all new", {}, {a, b}, {9, 9, 71, 71}},
        // A shadow reaches its offset, three halves of its blur and a pixel beyond its node, either way.
        {"a shadow", {panel, a}, {panel, a, shadow(box(60, 60, 70, 70))}, {51, 53, 79, 77}},
        {"nothing shown changed", {panel, a}, {panel, a, hidden}, {}},
        {"within its clip", {panel, a}, {panel, a, fill(clipped)}, {40, 29, 51, 51}},
        {"within the view", {panel, a}, {panel, a, fill(box(90, 90, 130, 130))}, {89, 89, 120, 110}},
    };
    for (const auto& c : cases) EXPECT_EQ(changed_pixels(c.before, c.now, 120, 110), c.changed) << c.what;
}

TEST(LayerCache, BuiltOnTheSecondFrameOfTheSameRecordsReusedWhileTheyStayAndMendedWhereTheyChange) {
    const std::vector<Quad> panel{frost(box(0, 0, 40, 40)), fill(box(10, 10, 20, 20))};
    const std::vector<Quad> moved{frost(box(0, 0, 40, 40)), fill(box(12, 10, 22, 20))};
    // A change over more than half the cache is painted straight.
    const std::vector<Quad> covered{frost(box(0, 0, 40, 40)), fill(box(0, 0, 40, 30))};
    const std::vector<Quad> overlapping{frost(box(0, 0, 40, 40)), frost(box(30, 30, 60, 60))};
    const PixelBox drawn{0, 0, 41, 41}, other{0, 0, 43, 41}, fill_moved{9, 9, 23, 21};
    struct Frame {
        const std::vector<Quad>* quads;
        PixelBox drawn;
        int width;
        CacheStep step;
    };
    const Frame frames[] = {
        {&panel, drawn, 100, {CacheUse::Paint, {}}},
        {&panel, drawn, 100, {CacheUse::Build, {}}},
        {&panel, drawn, 100, {CacheUse::Reuse, {}}},
        {&panel, drawn, 100, {CacheUse::Reuse, {}}},
        {&moved, drawn, 100, {CacheUse::Mend, fill_moved}},
        {&moved, drawn, 100, {CacheUse::Reuse, {}}},
        {&panel, drawn, 100, {CacheUse::Mend, fill_moved}},
        {&covered, drawn, 100, {CacheUse::Paint, {}}},
        {&covered, drawn, 100, {CacheUse::Build, {}}},
        {&covered, drawn, 100, {CacheUse::Reuse, {}}},
        {&panel, other, 100, {CacheUse::Paint, {}}},
        {&panel, other, 100, {CacheUse::Build, {}}},
        {&panel, other, 120, {CacheUse::Paint, {}}},
        {&panel, other, 120, {CacheUse::Build, {}}},
        // A cache that holds one share of backdrop colour a pixel is neither built nor mended for
        // backdrop records that overlap.
        {&overlapping, other, 120, {CacheUse::Paint, {}}},
        {&overlapping, other, 120, {CacheUse::Paint, {}}},
        {&panel, other, 120, {CacheUse::Paint, {}}},
        {&panel, other, 120, {CacheUse::Build, {}}},
        {&overlapping, other, 120, {CacheUse::Paint, {}}},
        {&overlapping, other, 120, {CacheUse::Paint, {}}},
        // Nor mended once a frame has been painted straight.
        {&moved, other, 120, {CacheUse::Paint, {}}},
    };
    LayerCacheState state;
    int n = 0;
    for (const Frame& f : frames) {
        const CacheStep step = state.next(*f.quads, f.drawn, f.width, 80);
        EXPECT_EQ(step.use, f.step.use) << "frame " << n;
        EXPECT_EQ(step.mend, f.step.mend) << "frame " << n;
        ++n;
    }
    // A cache that lost its pictures is filled again.
    for (int i = 0; i < 2; ++i) state.next(panel, drawn, 100, 80);
    state.forget();
    EXPECT_EQ(state.next(panel, drawn, 100, 80).use, CacheUse::Build);
    EXPECT_EQ(state.next(panel, drawn, 100, 80).use, CacheUse::Reuse);
}

} // namespace
