// Gathering glass layers after the layout, headless: a sheet of frost over a column of N rows,
// each a plate with a fill and a rim and a round mark inside it. "Scrolled": the column scrolls
// inside the sheet, so only the rows in view are drawn; "Spilled": the column grows past the
// window unclipped, so every row is gathered; "SpilledFirst": the same into a painter that holds
// no memory yet (the frame a long list first shows); "Nested": each row inside the one before
// (a thread of replies, an outline), so the glass under a row lies N rows up. Its time per row
// should not grow with N.
#include "glass/paint/gather.hpp"
#include "glass/paint/paint_plugin.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <benchmark/benchmark.h>

namespace {

using namespace velmor_client::glass::paint;
using namespace engine::ui;
using engine::Entity;

const Color ink{0.2f, 0.3f, 0.5f, 0.6f};

struct Sheet {
    engine::App app;
    Entity camera;
};

enum class Shape { Scrolled, Spilled, Nested };

void build(Sheet& s, int rows, Shape shape) {
    const bool scrolled = shape == Shape::Scrolled;
    engine::UiSettings settings;
    settings.headless_width = 1180;
    settings.headless_height = 780;
    s.app.add_plugin(engine::UiPlugin{settings});
    s.app.add_plugin(PaintPlugin{});
    if (!s.app.startup()) return;
    engine::World& w = s.app.world();
    s.camera = w.resource<engine::DefaultUiCamera>().entity;
    w.insert(s.camera, Painter{});
    Style sheet;
    sheet.width = 100_pct;
    sheet.height = 100_pct;
    sheet.padding = Edges::px(12);
    const Entity top = w.spawn(UiNode{}, sheet, Surface{{Frost{.blur = 20, .tint = ink}, Ring{ink, 0, 90, 1, 1, 0}}});
    Style column;
    column.width = 100_pct;
    column.flex_direction = FlexDirection::Column;
    column.row_gap = 2_px;
    if (scrolled) {
        column.height = 100_pct;
        column.overflow = Overflow::scroll_y();
    }
    const Entity list = w.spawn(UiNode{}, column);
    w.set_parent(list, top);
    Entity under = list;
    for (int i = 0; i < rows; ++i) {
        Style row;
        row.height = 28_px;
        row.flex_shrink = 0;
        row.padding = Edges::px(4);
        row.border_radius = Corners::all(8_px);
        if (shape == Shape::Nested) {
            row.height = Val::auto_();
            row.min_height = 28_px;
            row.flex_direction = FlexDirection::Column;
        }
        const Entity r = w.spawn(UiNode{}, row, Surface{{Fill{ink}, Ring{ink, 0, 90, 1, 1, 0}}});
        w.set_parent(r, under);
        if (shape == Shape::Nested) under = r;
        Style mark;
        mark.width = 20_px;
        mark.height = 20_px;
        mark.border_radius = Corners::max();
        const Entity m = w.spawn(UiNode{}, mark, Surface{{Fill{ink}}});
        w.set_parent(m, r);
    }
    (void)s.app.update_by(1.0 / 60);
}

void Gather(benchmark::State& state, Shape shape, bool first = false) {
    Sheet s;
    build(s, static_cast<int>(state.range(0)), shape);
    engine::World& w = s.app.world();
    if (!w.has<Painter>(s.camera)) return state.SkipWithError("no painter");
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            w.get_mut<Painter>(s.camera)->quads = {};
            state.ResumeTiming();
        }
        gather_layers(w);
        benchmark::DoNotOptimize(w.get<Painter>(s.camera)->quads.data());
    }
    const double quads = static_cast<double>(w.get<Painter>(s.camera)->quads.size());
    state.counters["quads"] = quads;
    state.counters["ns_per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GatherScrolled(benchmark::State& state) { Gather(state, Shape::Scrolled); }
void GatherSpilled(benchmark::State& state) { Gather(state, Shape::Spilled); }
void GatherSpilledFirst(benchmark::State& state) { Gather(state, Shape::Spilled, true); }
void GatherNested(benchmark::State& state) { Gather(state, Shape::Nested); }
BENCHMARK(GatherScrolled)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(GatherSpilled)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(GatherSpilledFirst)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GatherNested)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
