// UI nodes as entities: spawning and despawning a 1,000-node region, and one frame over a
// 10,000-node tree driven through entities (sync, update, sync) beside the same tree driven
// through the UiTree alone (update), and the syncs alone.
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;
using namespace engine::ui;

// A scrolling column of cards: each a row with an icon, a growing column of two lines and a
// badge, a grid of tiles every tenth card; `make(style, parent)` makes one node.
template <class Handle, class Make> int build_cards(int nodes, Handle root_parent, Make&& make) {
    Style root;
    root.width = 100_pct;
    root.height = 100_pct;
    root.flex_direction = FlexDirection::Column;
    root.overflow = Overflow::scroll_y();
    root.row_gap = 4_px;
    root.padding = Edges::px(8);
    const Handle r = make(root, root_parent);
    int made = 1;
    for (int card = 0; made < nodes; ++card) {
        Style c;
        c.flex_shrink = 0;
        c.padding = Edges::px(6);
        c.column_gap = 8_px;
        c.align_items = Align::Center;
        c.border = Edges::px(1);
        c.border_radius = Corners::all(12_px);
        if (card % 10 == 9) {
            c.display = Display::Grid;
            c.grid_template_columns = repeat(4, GridTrack::flex(1));
            c.row_gap = 4_px;
        }
        const Handle cn = make(c, r);
        ++made;
        if (card % 10 == 9) {
            Style tile;
            tile.height = 24_px;
            for (int i = 0; i < 8 && made < nodes; ++i, ++made) make(tile, cn);
            continue;
        }
        Style icon;
        icon.width = 32_px;
        icon.height = 32_px;
        make(icon, cn);
        Style middle;
        middle.flex_grow = 1;
        middle.min_width = 0_px;
        middle.flex_direction = FlexDirection::Column;
        const Handle m = make(middle, cn);
        Style line;
        line.height = 14_px;
        line.width = 80_pct;
        make(line, m);
        make(line, m);
        Style badge;
        badge.width = 40_px;
        badge.height = 18_px;
        badge.margin.left = Val::auto_();
        make(badge, cn);
        made += 5;
    }
    return made;
}

Entity spawn_node(World& w, const Style& s, Entity parent) {
    const Entity e = w.spawn(UiNode{}, s, BackgroundColor{{0.9f, 0.92f, 1, 0.8f}});
    if (parent) w.set_parent(e, parent);
    return e;
}

World& ui_world(World& w) {
    install_bridge(w);
    w.resource_mut<UiTree>().add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
    return w;
}

void SpawnAndDespawnA1000NodeRegion(benchmark::State& state) {
    World w;
    ui_world(w);
    const Entity screen = spawn_node(w, Style{}, {});
    sync(w);
    for (auto _ : state) {
        Entity region;
        build_cards(1000, screen, [&](const Style& s, Entity parent) {
            const Entity e = spawn_node(w, s, parent);
            if (parent == screen) region = e;
            return e;
        });
        sync(w);
        w.despawn(region);
        sync(w);
    }
    state.counters["nodes_left"] = static_cast<double>(w.resource<UiTree>().node_count());
}
BENCHMARK(SpawnAndDespawnA1000NodeRegion)->Unit(benchmark::kMicrosecond);

// The frame UiPlugin runs, without input: the tree's update between two syncs.
void FrameOver10000NodesAsEntities(benchmark::State& state) {
    World w;
    ui_world(w);
    build_cards(10000, Entity{}, [&](const Style& s, Entity parent) { return spawn_node(w, s, parent); });
    UiTree& t = w.resource_mut<UiTree>();
    for (auto _ : state) {
        sync(w);
        update(t);
        sync(w);
        benchmark::DoNotOptimize(t.stack.data());
    }
    state.counters["nodes"] = static_cast<double>(t.node_count());
}
BENCHMARK(FrameOver10000NodesAsEntities)->Unit(benchmark::kMillisecond);

// What the bridge adds to that frame: the two syncs over entities of which none changed.
void TwoSyncsOver10000UnchangedEntities(benchmark::State& state) {
    World w;
    ui_world(w);
    build_cards(10000, Entity{}, [&](const Style& s, Entity parent) { return spawn_node(w, s, parent); });
    sync(w);
    update(w.resource_mut<UiTree>());
    for (auto _ : state) {
        sync(w);
        sync(w);
    }
}
BENCHMARK(TwoSyncsOver10000UnchangedEntities)->Unit(benchmark::kMicrosecond);

// The same tree and frame through the UiTree alone.
void FrameOver10000NodesInTheTreeAlone(benchmark::State& state) {
    UiTree t;
    t.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
    build_cards(10000, NodeId{}, [&](const Style& s, NodeId parent) {
        const NodeId id = t.spawn(s, parent);
        t.get(id).background = Color{0.9f, 0.92f, 1, 0.8f};
        return id;
    });
    for (auto _ : state) {
        update(t);
        benchmark::DoNotOptimize(t.stack.data());
    }
    state.counters["nodes"] = static_cast<double>(t.node_count());
}
BENCHMARK(FrameOver10000NodesInTheTreeAlone)->Unit(benchmark::kMillisecond);

} // namespace
