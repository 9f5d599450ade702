// Long texts in the UI, headless (SDL_VIDEODRIVER=offscreen on llvmpipe): a message of N bytes in
// a scrolling box of a 1180 × 780 window, and a reply streaming in 1 KB at a time.
// - LongMessageFrame/N: one frame (record and draw) of the window showing the message scrolled to
//   its middle; counters: the glyph quads recorded, the memory its layout keeps (layout_mb) and
//   the process's resident memory over the start (rss_mb).
// - LongMessageLayout/N: laying the message out again at a new width.
// - StreamedReply/N: a reply already N bytes long grows by 1 KB; its layout and a frame.
#include <engine/render/renderer.hpp>
#include <engine/text/layout.hpp>
#include <engine/text/long_text.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>
#include <engine/ui/painter.hpp>
#include <engine/window/window.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace engine::ui;

// Reads the second number of /proc/self/statm, the resident pages, and counts 4096 bytes to a
// page: 25,600 pages give 100. A file that cannot be opened, or holds fewer than two numbers,
// gives 0.
double resident_mb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Prose of about `bytes` bytes in paragraphs of forty words.
std::string prose(std::size_t bytes) {
    const char* words[] = {"the", "plan", "has", "three", "parts,", "and", "a", "runner", "checks", "each", "one"};
    std::string s;
    // The loop stops only after a whole word, so the text can pass `bytes` by up to six: the
    // longest word and its separator are seven. The spare 16 covers that without another
    // allocation. Zero bytes give an empty string.
    s.reserve(bytes + 16);
    for (int i = 0; s.size() < bytes; ++i) {
        s += words[(i * 7 + i / 3) % 11];
        s += i % 40 == 39 ? "\n" : " ";
    }
    return s;
}

// One label in a scrolling box, and what draws it. A failed constructor leaves `error` set and the
// renderer or painter null, so callers test `error` before anything else. The tree points at this
// object's own `text`, so the object has to stay where it was built. Members go in reverse order:
// painter and renderer before the window.
struct Window {
    std::optional<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<UiPainter> painter;
    engine::text::TextSystem text;
    UiTree tree;
    NodeId box, label;
    engine::Frame frame;
    std::string error;

    Window() {
        // The final 0 keeps a driver already chosen in the environment. This has to come before
        // the window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowDesc desc;
        desc.title = "bench";
        desc.width = 1180;
        desc.height = 780;
        auto w = engine::open_window(desc);
        if (!w) {
            error = w.error();
            return;
        }
        window.emplace(std::move(*w));
        auto r = engine::Renderer::create();
        auto p = UiPainter::create();
        if (!r || !p) {
            error = "no renderer";
            return;
        }
        renderer = std::move(*r);
        painter = std::move(*p);
        (void)text.fonts().add_static(engine::text::default_face_bytes());
        tree.text = &text;
        tree.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
        Style s;
        s.width = 640_px;
        s.height = 100_pct;
        s.overflow = Overflow::scroll_y();
        box = tree.spawn(s);
        label = tree.spawn({}, box);
        add_ui_pass(*renderer, *painter, tree, [](const engine::CameraView&) { return CameraId{0}; });
        frame.window_width = window->physical_size().width;
        frame.window_height = window->physical_size().height;
        frame.cameras.push_back(engine::CameraView{});
    }
    // Replaces the label's whole text block, font and colour included, but lays nothing out:
    // update(tree) has to run before the next draw.
    void set_text(std::string t) {
        tree.get(label).text = TextBlock{std::move(t), {{}, 15}, engine::text::LineBreak::WordOrCharacter,
                                         engine::text::Justify::Left, Color{0.1f, 0.1f, 0.2f, 1}};
    }
    // Draws the tree as last updated. glFinish waits for the rasterizer, so its work counts in the
    // frame that caused it.
    void draw() {
        renderer->render(frame);
        window->present();
        glFinish();
    }
};

void LongMessageFrame(benchmark::State& state) {
    // Read before the window exists, so rss_mb counts the window, renderer and font as well as the
    // message.
    const double start = resident_mb();
    Window w;
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    w.set_text(prose(static_cast<std::size_t>(state.range(0))));
    // The label's height is known only after a layout: this update measures it, the scroll is set
    // to half of it (20,000 gives 10,000), and the second update applies the scroll.
    update(w.tree);
    w.tree.get(w.box).scroll.y = w.tree.get(w.label).computed.size.y / 2;
    update(w.tree);
    w.draw();
    for (auto _ : state) w.draw();
    const auto& layout = w.tree.get(w.label).text_layout;
    state.counters["glyphs"] = static_cast<double>(w.painter->last_text_work().glyphs);
    state.counters["layout_mb"] = layout ? double(engine::text::bytes_of(*layout)) / (1024.0 * 1024.0) : 0;
    state.counters["rss_mb"] = resident_mb() - start;
}
BENCHMARK(LongMessageFrame)->Arg(16 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void LongMessageLayout(benchmark::State& state) {
    UiTree tree;
    engine::text::TextSystem text;
    (void)text.fonts().add_static(engine::text::default_face_bytes());
    tree.text = &text;
    tree.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
    Style s;
    s.width = 640_px;
    const NodeId box = tree.spawn(s);
    const NodeId label = tree.spawn({}, box);
    tree.get(label).text = TextBlock{prose(static_cast<std::size_t>(state.range(0))), {{}, 15}};
    update(tree);
    int k = 0;
    for (auto _ : state) {
        // The width steps through 640, 641 … 646 and back to 640, so from the second pass on it
        // differs from the one before and the lines have to be broken again.
        tree.get(box).style.width = Val::px(640.0f + static_cast<float>(k++ % 7));
        update(tree);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LongMessageLayout)->Arg(16 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void StreamedReply(benchmark::State& state) {
    Window w;
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    std::string reply = prose(static_cast<std::size_t>(state.range(0)));
    const std::string piece = prose(1024);
    w.tree.get(w.box).scroll_from_end = 0.0f;
    w.set_text(reply);
    update(w.tree);
    w.draw();
    for (auto _ : state) {
        reply += piece;
        // Only the string is replaced, so the block from set_text keeps its font and colour. The
        // reply is never cut back: 100 passes from 1 MB end near 1,124 KB, which is why reply_kb
        // reports the final length.
        w.tree.get(w.label).text->text = reply;
        update(w.tree);
        w.draw();
    }
    state.counters["reply_kb"] = double(reply.size()) / 1024.0;
}
BENCHMARK(StreamedReply)->Arg(0)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
