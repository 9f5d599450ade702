// Frames per second of the window, headless (SDL_VIDEODRIVER=offscreen on Mesa's llvmpipe):
// an empty 1180 × 780 frame, and the same frame with 10,000 instanced quads drawn over it.
#include <engine/render/instances.hpp>
#include <engine/render/program.hpp>
#include <engine/render/renderer.hpp>
#include <engine/window/window.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Draws a quad as two triangles without a corner buffer: gl_VertexID 0 to 5 picks the corner. rect
// holds the centre and half size in pixels, y downwards, hence the flip: in a view 1180 wide, x =
// 590 lands at 0, and y = 0 lands at the top, 1.
const char* const quad_vertex = R"(#version 330 core
layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 tint;
uniform vec2 view_size;
flat out vec4 colour;
void main() {
    const vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 at = rect.xy + corners[gl_VertexID] * rect.zw;
    colour = tint;
    gl_Position = vec4(at.x / view_size.x * 2.0 - 1.0, 1.0 - at.y / view_size.y * 2.0, 0.0, 1.0);
}
)";
// The colour leaves multiplied by its alpha, which the pass's GL_ONE source factor relies on.
const char* const quad_fragment = R"(#version 330 core
flat in vec4 colour;
out vec4 color;
void main() { color = vec4(colour.rgb * colour.a, colour.a); }
)";

// One instance's record, uploaded as raw bytes: its field order and sizes must agree with the
// attribute offsets given to InstancedQuads.
struct Quad {
    float rect[4];
    float tint[4];
};

// Members are destroyed in reverse order, so the renderer goes before the window.
struct Setup {
    engine::Window window;
    std::unique_ptr<engine::Renderer> renderer;
};

std::optional<Setup> open(benchmark::State& state) {
    // The final 0 keeps a driver already chosen in the environment. It is set before the window
    // opens so that SDL can see it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowDesc desc;
    desc.title = "bench";
    desc.width = 1180;
    desc.height = 780;
    auto window = engine::open_window(desc);
    if (!window) {
        // The error marks the run as skipped, and the empty result makes the caller return before
        // its timing loop.
        state.SkipWithError(window.error().c_str());
        return std::nullopt;
    }
    auto renderer = engine::Renderer::create();
    if (!renderer) {
        state.SkipWithError(renderer.error().c_str());
        return std::nullopt;
    }
    return Setup{std::move(*window), std::move(*renderer)};
}

engine::Frame frame_of(const engine::Window& window) {
    engine::Frame frame;
    frame.window_width = window.physical_size().width;
    frame.window_height = window.physical_size().height;
    frame.cameras.push_back(engine::CameraView{});
    return frame;
}

// One frame description serves all iterations. The before callback runs inside the timed loop, so
// its upload counts towards the frame; an empty one is skipped.
void run_frames(benchmark::State& state, Setup& setup, const std::function<void()>& before) {
    engine::Frame frame = frame_of(setup.window);
    for (auto _ : state) {
        if (before) before();
        setup.renderer->render(frame);
        setup.window.present();
        glFinish(); // count the GPU's work (llvmpipe's threads) in the frame
    }
    // kIsRate divides the count by the elapsed time: 500 frames in 2 seconds report 250.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void EmptyWindow(benchmark::State& state) {
    auto setup = open(state);
    if (!setup) return;
    run_frames(state, *setup, nullptr);
}
BENCHMARK(EmptyWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void InstancedQuads(benchmark::State& state) {
    auto setup = open(state);
    if (!setup) return;
    auto program = engine::compile_program(quad_vertex, quad_fragment, "bench_quads");
    if (!program) {
        state.SkipWithError(program.error().c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // Each entry gives location, float count and byte offset: tint starts at 16, after rect's four
    // floats.
    engine::InstancedQuads quads(sizeof(Quad), {{0, 4, 0}, {1, 4, 16}});
    std::vector<Quad> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The strides scatter the centres over the window: quad 32 lands at x = 1184 % 1180 = 4, y
        // = 1696 % 780 = 136.
        const float x = static_cast<float>((i * 37) % 1180), y = static_cast<float>((i * 53) % 780);
        records[static_cast<std::size_t>(i)] = Quad{{x, y, 6, 4}, {0.2f + 0.6f * float(i % 7) / 7, 0.5f, 0.8f, 0.7f}};
    }
    // The pass holds references to program, quads and count, so frames may be rendered only while
    // these locals live.
    setup->renderer->add_view_pass(engine::PassPhase::overlay, "bench_quads", [&](engine::ViewContext& view) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program->id());
        glUniform2f(program->uniform("view_size"), float(view.target_width), float(view.target_height));
        quads.draw(0, count);
    });
    // The records are rewritten every frame, as a painter rebuilding its list would.
    run_frames(state, *setup, [&] { quads.write(records.data(), records.size() * sizeof(Quad)); });
}
BENCHMARK(InstancedQuads)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
