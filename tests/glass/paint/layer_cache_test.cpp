// When a view's layers are painted straight, into the kept picture, or from it.
#include "glass/paint/layer_cache.hpp"
#include "glass/paint/layer_quad.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velmor_client::glass::paint;

Geometry box(float x0, float y0, float x1, float y1) {
    Geometry g;
    g.centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    g.half = {(x1 - x0) / 2, (y1 - y0) / 2};
    return g;
}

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

TEST(LayerCache, BuiltOnTheSecondFrameOfTheSameRecordsAndReusedWhileTheyStay) {
    const std::vector<Quad> panel{frost(box(0, 0, 40, 40)), fill(box(10, 10, 20, 20))};
    const std::vector<Quad> moved{frost(box(0, 0, 40, 40)), fill(box(12, 10, 22, 20))};
    const std::vector<Quad> overlapping{frost(box(0, 0, 40, 40)), frost(box(30, 30, 60, 60))};
    const PixelBox drawn{0, 0, 41, 41}, other{0, 0, 43, 41};
    struct Frame {
        const std::vector<Quad>* quads;
        PixelBox drawn;
        int width;
        CacheUse use;
    };
    const Frame frames[] = {
        {&panel, drawn, 100, CacheUse::Paint},       {&panel, drawn, 100, CacheUse::Build},
        {&panel, drawn, 100, CacheUse::Reuse},       {&panel, drawn, 100, CacheUse::Reuse},
        {&moved, drawn, 100, CacheUse::Paint},       {&panel, drawn, 100, CacheUse::Paint},
        {&panel, drawn, 100, CacheUse::Build},       {&panel, other, 100, CacheUse::Paint},
        {&panel, other, 100, CacheUse::Build},       {&panel, other, 120, CacheUse::Paint},
        {&panel, other, 120, CacheUse::Build},       {&overlapping, drawn, 100, CacheUse::Paint},
        {&overlapping, drawn, 100, CacheUse::Paint}, {&overlapping, drawn, 100, CacheUse::Paint},
    };
    LayerCacheState state;
    int n = 0;
    for (const Frame& f : frames) EXPECT_EQ(state.next(*f.quads, f.drawn, f.width, 80), f.use) << "frame " << n++;
    // A cache that lost its pictures is filled again.
    for (int i = 0; i < 2; ++i) state.next(panel, drawn, 100, 80);
    state.forget();
    EXPECT_EQ(state.next(panel, drawn, 100, 80), CacheUse::Build);
    EXPECT_EQ(state.next(panel, drawn, 100, 80), CacheUse::Reuse);
}

} // namespace
