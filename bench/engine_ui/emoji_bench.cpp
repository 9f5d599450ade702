// A window showing 50 distinct colour emoji (from the system's colour emoji font) against one
// showing 50 letters: the frame's time, the glyph pages' texture memory, and the growth of the
// process's resident memory from before the text was laid out to after its first frame (the
// emoji font found and mapped, its pictures scaled into the colour page). Headless:
// SDL_VIDEODRIVER=offscreen on llvmpipe. Run each case in its own process for the memory figure:
//   build/bench/engine_ui_emoji_bench --benchmark_filter='FiftyEmojiOnScreen/0/'   (letters)
//   build/bench/engine_ui_emoji_bench --benchmark_filter='FiftyEmojiOnScreen/1/'   (emoji)
#include <engine/render/renderer.hpp>
#include <engine/text/layout.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>
#include <engine/ui/painter.hpp>
#include <engine/utf8.hpp>
#include <engine/window/window.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace engine::ui;

// Resident memory of this process, in kilobytes.
double resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

void FiftyEmojiOnScreen(benchmark::State& state) {
    const bool emoji = state.range(0) == 1;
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
    (void)text.fonts().add_static(engine::text::default_face_bytes());
    UiTree t;
    t.text = &text;
    t.add_camera(Camera{.physical_size = {1180, 780}, .default_ui = true});
    const double before = resident_kb();
    // Five lines of ten at the size of message text: emoji from U+1F600 on, or letters.
    Style column;
    column.flex_direction = FlexDirection::Column;
    const NodeId r = t.spawn(column);
    for (int line = 0; line < 5; ++line) {
        std::string s;
        for (int k = 0; k < 10; ++k) {
            const int n = line * 10 + k;
            if (emoji) engine::append_utf8(s, static_cast<char32_t>(0x1F600 + n));
            else engine::append_utf8(s, static_cast<char32_t>(n < 26 ? 'A' + n : 'a' + n - 26));
            s += ' ';
        }
        const NodeId label = t.spawn({}, r);
        t.get(label).text = TextBlock{s, {{}, 15}, engine::text::LineBreak::None, engine::text::Justify::Left,
                                      Color{0.1f, 0.1f, 0.2f, 1}};
    }
    update(t);
    add_ui_pass(**renderer, **painter, t, [](const engine::CameraView&) { return CameraId{0}; });
    engine::Frame frame;
    frame.window_width = window->physical_size().width;
    frame.window_height = window->physical_size().height;
    frame.cameras.push_back(engine::CameraView{});
    (*renderer)->render(frame);
    window->present();
    glFinish();
    const double after = resident_kb();
    for (auto _ : state) {
        (*renderer)->render(frame);
        window->present();
        glFinish();
    }
    state.counters["glyph_pages_KiB"] = static_cast<double>((*painter)->atlas_bytes()) / 1024.0;
    state.counters["resident_growth_KiB"] = after - before;
    state.counters["system_lookups"] = static_cast<double>(text.fonts().system_lookups());
}
BENCHMARK(FiftyEmojiOnScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
