// The UI layer's costs: layout of 10,000 nodes, shaping and line layout of 1,000 lines with warm
// caches, and one drawn frame of 2,000 nodes (headless: SDL_VIDEODRIVER=offscreen on llvmpipe).
#include <engine/render/renderer.hpp>
#include <engine/text/layout.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>
#include <engine/ui/painter.hpp>
#include <engine/window/window.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace engine::ui;

// Used by the two benchmarks here that shape text; each skips with an error when the file cannot
// be loaded.
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A scrolling column of cards: each card a row with an icon, a growing middle column of two
// lines and a fixed badge; a grid of tiles every tenth card.
void build_cards(UiTree& t, int nodes) {
    Style root;
    root.width = 100_pct;
    root.height = 100_pct;
    root.flex_direction = FlexDirection::Column;
    root.overflow = Overflow::scroll_y();
    root.row_gap = 4_px;
    root.padding = Edges::px(8);
    const NodeId r = t.spawn(root);
    // Counts the root. An ordinary card adds six nodes and a grid card up to nine, so ten cards
    // add 63. Only the tiles stop at the limit; an ordinary card is always finished, so the tree
    // can pass `nodes` by up to five: asking for 10,000 makes 10,003.
    int made = 1;
    for (int card = 0; made < nodes; ++card) {
        Style c;
        // Cards keep their height, so the column overflows and scrolls instead of squeezing them
        // into the window.
        c.flex_shrink = 0;
        c.padding = Edges::px(6);
        c.column_gap = 8_px;
        c.align_items = Align::Center;
        c.border = Edges::px(1);
        c.border_radius = Corners::all(12_px);
        // Cards 9, 19, 29 and so on are grids: eight tiles in four equal columns make two rows.
        if (card % 10 == 9) {
            c.display = Display::Grid;
            c.grid_template_columns = repeat(4, GridTrack::flex(1));
            c.row_gap = 4_px;
        }
        const NodeId cn = t.spawn(c, r);
        ++made;
        if (card % 10 == 9) {
            for (int i = 0; i < 8 && made < nodes; ++i, ++made) {
                Style tile;
                tile.height = 24_px;
                t.spawn(tile, cn);
            }
            continue;
        }
        Style icon;
        icon.width = 32_px;
        icon.height = 32_px;
        t.spawn(icon, cn);
        Style middle;
        middle.flex_grow = 1;
        // Zero replaces the automatic minimum, which would stop the column from shrinking below
        // its content.
        middle.min_width = 0_px;
        middle.flex_direction = FlexDirection::Column;
        const NodeId m = t.spawn(middle, cn);
        Style line;
        line.height = 14_px;
        line.width = 80_pct;
        t.spawn(line, m);
        t.spawn(line, m);
        Style badge;
        badge.width = 40_px;
        badge.height = 18_px;
        badge.margin.left = Val::auto_();
        t.spawn(badge, cn);
        // The icon, the middle column, its two lines and the badge; the card itself is counted
        // above.
        made += 5;
    }
}

// Needs no window or text system: the cards hold no text, and only update_layout is timed.
void Layout10000Nodes(benchmark::State& state) {
    UiTree t;
    t.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
    build_cards(t, 10000);
    // Flips between 1 and 0, so the width goes 1181, 1180, 1181 and differs from the last one on
    // every pass, the first included.
    int k = 0;
    for (auto _ : state) {
        // A new width reaches every node, so each frame lays out the whole tree (an unchanged
        // tree keeps its results: see engine_ui_keep_bench).
        t.camera(t.default_camera()).physical_size.x = 1180.0f + static_cast<float>(k ^= 1);
        update_layout(t);
        benchmark::DoNotOptimize(t.stack.data());
    }
    state.counters["nodes"] = static_cast<double>(t.node_count());
}
BENCHMARK(Layout10000Nodes)->Unit(benchmark::kMillisecond);

void ShapeAndLayout1000Lines(benchmark::State& state) {
    engine::text::TextSystem text;
    if (!text.fonts().add_file(dejavu)) {
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    std::vector<std::string> lines;
    const char* words[] = {"alpha",   "beta",   "gamma",  "delta", "runner",
                           "message", "thread", "people", "agent", "window"};
    for (int i = 0; i < 1000; ++i) {
        std::string s;
        for (int w = 0; w < 12; ++w) s += std::string(words[(i * 7 + w * 3) % 10]) + (w % 4 == 3 ? ", " : " ");
        s += std::to_string(i);
        lines.push_back(std::move(s));
    }
    engine::text::LayoutRequest req;
    req.font.size = 15;
    // Some eighty characters at size 15 are wider than this, so breaking lines is part of the
    // work.
    req.max_width = 320;
    // Shapes every word once outside the timing; the timed passes then find their words in the
    // cache.
    for (const auto& l : lines) text.layout(l, req); // warm the word cache
    for (auto _ : state)
        for (const auto& l : lines) benchmark::DoNotOptimize(text.layout(l, req).height);
    state.counters["words_cached"] = static_cast<double>(text.cached_words());
}
BENCHMARK(ShapeAndLayout1000Lines)->Unit(benchmark::kMillisecond);

// Times drawing alone: the tree is built and updated once before the loop, and nothing in it
// changes between frames.
void DrawFrame2000Nodes(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowDesc desc;
    desc.title = "bench";
    desc.width = 1180;
    desc.height = 780;
    auto window = engine::open_window(desc);
    if (!window) return state.SkipWithError(window.error().c_str());
    auto renderer = engine::Renderer::create();
    if (!renderer) return state.SkipWithError(renderer.error().c_str());
    auto painter = UiPainter::create();
    if (!painter) return state.SkipWithError(painter.error().c_str());
    engine::text::TextSystem text;
    if (auto font = text.fonts().add_file(dejavu); !font) return state.SkipWithError(font.error().c_str());
    UiTree t;
    t.text = &text;
    t.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
    // 2,000 nodes on screen: 400 cards of a box with border and shadow, an icon, a label, a
    // caption and a badge.
    Style root;
    root.width = 100_pct;
    root.height = 100_pct;
    root.flex_wrap = FlexWrap::Wrap;
    // Packs the rows at the top instead of spreading the spare height between them.
    root.align_content = AlignContent::Start;
    const NodeId r = t.spawn(root);
    // Five nodes a card, so 2,001 with the root. Counting borders inside the 56 by 38, 21 cards
    // fit across 1180, and 400 take 20 rows, 760 of the 780 available.
    for (int i = 0; i < 400; ++i) {
        Style card;
        card.width = 56_px;
        card.height = 38_px;
        card.border = Edges::px(1);
        card.border_radius = Corners::all(8_px);
        card.flex_direction = FlexDirection::Column;
        const NodeId c = t.spawn(card, r);
        // The reference is last used before the next spawn, so nothing here depends on it staying
        // valid while nodes are added.
        Node& cn = t.get(c);
        cn.background = Color{0.9f, 0.92f, 1, 0.8f};
        cn.border_color = Color{0.2f, 0.2f, 0.3f, 0.2f};
        cn.shadows.push_back(BoxShadow{Color{0, 0, 0, 0.2f}, 0_px, 2_px, 0_px, 6_px});
        Style small;
        small.width = 10_px;
        small.height = 10_px;
        small.border_radius = Corners::max();
        const NodeId icon = t.spawn(small, c);
        t.get(icon).background = Color{0.3f, 0.5f, 1, 1};
        // The number wraps at 50, so there are 100 different strings, each on eight cards; cards 0
        // and 50 both read "Name0" and "note0".
        for (const char* s : {"Name", "note"}) {
            const NodeId label = t.spawn({}, c);
            t.get(label).text = TextBlock{std::string(s) + std::to_string(i % 50),
                                          {{}, 9},
                                          engine::text::LineBreak::None,
                                          engine::text::Justify::Left,
                                          Color{0.1f, 0.1f, 0.2f, 1}};
        }
        const NodeId badge = t.spawn(small, c);
        t.get(badge).background = Color{1, 0.3f, 0.3f, 1};
    }
    update(t);
    // Two stars each: one opens the result, the other the pointer it holds. Both were checked for
    // errors above.
    add_ui_pass(**renderer, **painter, t, [](const engine::CameraView&) { return CameraId{0}; });
    engine::Frame frame;
    frame.window_width = window->physical_size().width;
    frame.window_height = window->physical_size().height;
    frame.cameras.push_back(engine::CameraView{});
    for (auto _ : state) {
        (*renderer)->render(frame);
        window->present();
        // Without this wait, drawing still queued in GL could fall outside the frame being timed.
        glFinish();
    }
    state.counters["nodes"] = static_cast<double>(t.node_count());
    // kIsRate divides the frame count by the elapsed time, which UseRealTime makes wall time: 200
    // frames in 4 seconds give 50.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DrawFrame2000Nodes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
