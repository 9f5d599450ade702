// Layout that keeps what did not change: one frame (layout and stacking) over a 10,000-node tree of
// cards with text, when nothing changed, when one leaf's text changed, and when the window's width
// changed: by turns between two widths, and dragged wider a pixel a frame.
#include <engine/text/layout.hpp>
#include <engine/ui/layout.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine::ui;

// A scrolling column of cards: each a row with an icon, a growing middle column of a title and a
// wrapped line of text, and a badge; a grid of tiles every tenth card. Returns a text leaf.
NodeId build_text_cards(UiTree& t, int nodes, bool with_text = true) {
    Style root;
    root.width = 100_pct;
    root.height = 100_pct;
    root.flex_direction = FlexDirection::Column;
    root.overflow = Overflow::scroll_y();
    root.row_gap = 4_px;
    root.padding = Edges::px(8);
    const NodeId r = t.spawn(root);
    NodeId some_text;
    int made = 1;
    for (int card = 0; made < nodes; ++card) {
        Style c;
        c.flex_shrink = 0;
        c.padding = Edges::px(6);
        c.column_gap = 8_px;
        c.align_items = Align::Center;
        c.border = Edges::px(1);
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
        middle.min_width = 0_px;
        middle.flex_direction = FlexDirection::Column;
        const NodeId m = t.spawn(middle, cn);
        Style line_style;
        if (!with_text) {
            line_style.height = 14_px;
            line_style.width = 80_pct;
        }
        const NodeId title = t.spawn(line_style, m);
        const NodeId line = t.spawn(line_style, m);
        if (with_text) {
            t.get(title).text = TextBlock{"Card " + std::to_string(card), {{}, 14, 650}, engine::text::LineBreak::None};
            t.get(line).text =
                TextBlock{"A line of text that says what the card " + std::to_string(card % 50) + " holds", {{}, 12}};
        }
        if (card == 500) some_text = line;
        Style badge;
        badge.width = 40_px;
        badge.height = 18_px;
        badge.margin.left = Val::auto_();
        t.spawn(badge, cn);
        made += 5;
    }
    return some_text;
}

struct Scene {
    engine::text::TextSystem text;
    UiTree t;
    NodeId leaf;
    explicit Scene(benchmark::State& state, bool with_text = true) {
        if (!text.fonts().add_static(engine::text::default_face_bytes())) state.SkipWithError("no default face");
        t.text = &text;
        t.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
        leaf = build_text_cards(t, 10000, with_text);
        update_layout(t);
        update_layout(t);
    }
};

void FrameUnchanged10000(benchmark::State& state) {
    Scene s(state);
    for (auto _ : state) {
        update_layout(s.t);
        benchmark::DoNotOptimize(s.t.stack.data());
    }
    state.counters["nodes"] = static_cast<double>(s.t.node_count());
}
BENCHMARK(FrameUnchanged10000)->Unit(benchmark::kMillisecond);

void FrameOneTextChanged10000(benchmark::State& state) {
    Scene s(state);
    const std::string texts[2] = {"A shorter line", "A much longer line of text that now wraps onto a second line"};
    int k = 0;
    for (auto _ : state) {
        s.t.get(s.leaf).text->text = texts[k ^= 1];
        update_layout(s.t);
        benchmark::DoNotOptimize(s.t.stack.data());
    }
}
BENCHMARK(FrameOneTextChanged10000)->Unit(benchmark::kMillisecond);

void FrameFullLayout10000(benchmark::State& state) {
    Scene s(state);
    int k = 0;
    for (auto _ : state) {
        // A new window width reaches every node that follows the window's width; two widths by
        // turns, so what a node measured at the other width two frames ago may answer again.
        s.t.camera(s.t.default_camera()).physical_size.x = 1180.0f + static_cast<float>(k ^= 1);
        update_layout(s.t);
        benchmark::DoNotOptimize(s.t.stack.data());
    }
}
BENCHMARK(FrameFullLayout10000)->Unit(benchmark::kMillisecond);

// A window edge dragged wider: every frame a width never laid out before, so that nothing measured
// at an earlier width answers and every wrapped text is broken into lines again.
void FrameResizeDrag10000(benchmark::State& state) {
    Scene s(state);
    float width = 1180;
    for (auto _ : state) {
        width += 1;
        s.t.camera(s.t.default_camera()).physical_size.x = width;
        update_layout(s.t);
        benchmark::DoNotOptimize(s.t.stack.data());
    }
}
BENCHMARK(FrameResizeDrag10000)->Unit(benchmark::kMillisecond);

// The same tree with boxes in place of the texts: the layout alone, without shaping.
void FrameFullLayout10000Boxes(benchmark::State& state) {
    Scene s(state, false);
    int k = 0;
    for (auto _ : state) {
        s.t.camera(s.t.default_camera()).physical_size.x = 1180.0f + static_cast<float>(k ^= 1);
        update_layout(s.t);
        benchmark::DoNotOptimize(s.t.stack.data());
    }
}
BENCHMARK(FrameFullLayout10000Boxes)->Unit(benchmark::kMillisecond);

} // namespace
