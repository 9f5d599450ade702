// The glass passes of one 1180 × 780 frame, headless (SDL_VIDEODRIVER=offscreen on Mesa's
// llvmpipe): two sheets and 24 controls of glass (110 records) over a busy picture. Prints the
// glass's wall time and the split of its processor time (all threads): the fixed cost (encoding,
// pyramid, blurs, decoding) and the layers.
#include "glass/paint/layer_quad.hpp"
#include "glass/paint/passes.hpp"
#include "glass/paint/shader_source.hpp"
#include "theme/palette.hpp"

#include <engine/render/program.hpp>
#include <engine/render/renderer.hpp>
#include <engine/window/window.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velmor_client::glass::paint;
namespace theme = velmor_client::theme;

// A still scene is drawn again and again through the real renderer, and its cost is split by
// stage. scene builds the quads once; the glass pass uploads and draws them in every frame. That
// pass and the stage callback share mark and seconds: the pass sets mark just before the glass
// starts, and each stage report adds the time since mark to its own total and moves mark on. W and
// H must agree with the size written out in the picture shader.
constexpr int W = 1180, H = 780;

// Stripes, rings and a gradient: something for the blur to smear.
const char* const picture_fragment = R"(#version 330 core
in vec2 uv;
out vec4 color;
void main() {
    vec2 p = uv * vec2(1180.0, 780.0);
    float rings = 0.5 + 0.5 * sin(length(p - vec2(400.0, 300.0)) * 0.08);
    float stripes = step(0.5, fract(p.x / 48.0 + p.y / 96.0));
    color = vec4(mix(vec3(0.9, 0.3, 0.1), vec3(0.1, 0.4, 0.9), uv.x) * (0.6 + 0.4 * rings), 1.0);
    color.rgb = mix(color.rgb, vec3(0.95, 0.9, 0.2), 0.35 * stripes);
}
)";

// Takes the top left corner and the size, and stores the centre and half sizes. The radius is held
// to half the shorter side so that corners cannot overlap: box(80, 120, 130, 44, 22) has centre
// (145, 142), half (65, 22) and radius 22, fully round ends.
Geometry box(float x, float y, float w, float h, float radius) {
    Geometry g;
    g.centre = {x + w / 2, y + h / 2};
    g.half = {w / 2, h / 2};
    g.radii = glm::vec4(std::min(radius, std::min(w, h) / 2));
    return g;
}

// Appends one quad per layer in the order given, all with the same geometry and the same glass
// beneath, so the caller's order is the order in the list.
void add(std::vector<Quad>& out, const std::vector<Layer>& layers, const Geometry& g, const Under& under) {
    for (const Layer& layer : layers) out.push_back(layer_quad(layer, g, under, 1, 1));
}

// Two sheets of the Regular and Frosted grades, each holding twelve controls.
std::vector<Quad> scene(const theme::Palette& p) {
    std::vector<Quad> quads;
    const Color white{1, 1, 1, 1};
    for (int s = 0; s < 2; ++s) {
        const std::uint8_t grade = static_cast<std::uint8_t>(1 + s);
        const auto& g = theme::GLASS_GRADES[grade];
        // The sheets span x from 40 to 570 and from 610 to 1140, so they do not overlap and stay
        // inside the window.
        const Geometry sheet = box(40 + s * 570.0f, 60, 530, 660, 28);
        const Frost frost{.blur = g.blur,
                          .saturation = g.saturation,
                          .brightness = theme::frost_brightness(p, grade),
                          .tint = theme::frost_tint(p, grade)};
        add(quads,
            {Shadow{p.sheet_shadow_near, 0, 1, 3, 0},
             Shadow{p.sheet_shadow_far, 0, g.far_shadow_y, g.far_shadow_y * 3, -8}, frost,
             Inset{{white.r, white.g, white.b, p.sheet_sheen}, 1, 1, 1, 0, 0},
             Inset{{white.r, white.g, white.b, p.inner_glow}, 0, 0, 12, 0, 0},
             Ring{p.rim, 315, 90, 1, p.rim_spec, p.rim_counter}},
            sheet, {});
        // Carries the sheet's own frost values to the controls on it. They have to match the Frost
        // layer added above; the sheet itself passes an empty Under because no glass lies below
        // it.
        const Under under{true,
                          {frost.blur, frost.saturation, frost.brightness, 1},
                          {frost.tint.r, frost.tint.g, frost.tint.b, frost.tint.a}};
        for (int i = 0; i < 12; ++i) {
            // Three columns and four rows: on the first sheet i = 5 is column 2, row 1, at (380,
            // 260). The last row ends at y = 584, inside the sheet.
            const Geometry control = box(80 + s * 570.0f + (i % 3) * 150.0f, 120 + (i / 3) * 140.0f, 130, 44, 22);
            add(quads,
                {Shadow{p.panel_shadow_far, 0, 2, 8, 0},
                 Frost{.blur = 3, .saturation = 1.9f, .brightness = p.control_brightness, .tint = p.control_tint},
                 Inset{p.well_lip, 0, -1, 1, 0, 0}, Ring{p.rim, 315, 90, 1, p.rim_spec, p.rim_counter}},
                control, under);
        }
    }
    return quads;
}

void GlassFrame(benchmark::State& state) {
    // The final 0 keeps a driver already chosen in the environment. It has to be set before the
    // window opens, since SDL reads it when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowDesc desc;
    desc.title = "bench";
    desc.width = W;
    desc.height = H;
    // The window comes first because the renderer, the programs and the passes all make OpenGL
    // calls, which need a current context.
    auto window = engine::open_window(desc);
    if (!window) return state.SkipWithError(window.error().c_str());
    auto renderer = engine::Renderer::create();
    if (!renderer) return state.SkipWithError(renderer.error().c_str());
    auto picture = engine::compile_program(engine::fullscreen_vertex_shader, picture_fragment, "bench_picture");
    if (!picture) return state.SkipWithError(picture.error().c_str());
    auto passes = GlassPasses::create(paint_shader());
    if (!passes) return state.SkipWithError(passes.error().c_str());

    const bool dark = state.range(0) != 0;
    const bool glass = state.range(1) != 0;
    const std::vector<Quad> quads = scene(theme::palette_of(dark));
    // Worked out once, as the quads never change between frames.
    const auto region = glass_region(quads, W, H);
    if (!region) return state.SkipWithError("the scene has no region");

    // Each stage's processor time, all threads together (llvmpipe draws on several): steadier
    // than the wall clock on a busy machine. The wall clock times the whole glass.
    const auto processor = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    using clock = std::chrono::steady_clock;
    std::map<std::string, double> seconds;
    double mark = 0;
    clock::time_point glass_start;
    double glass_wall = 0;
    (*passes)->on_stage([&](std::string_view stage) {
        // OpenGL may only queue the draws. Without this wait a stage's work would be counted under
        // a later one.
        glFinish();
        const double now = processor();
        // A stage not seen before starts at zero. The sums run over all frames and are divided by
        // the iteration count at the end.
        seconds[std::string(stage)] += now - mark;
        mark = now;
        if (stage == "decode") glass_wall += std::chrono::duration<double>(clock::now() - glass_start).count();
    });
    (*renderer)->add_view_pass(engine::PassPhase::post_process, "picture", [&](engine::ViewContext& view) {
        view.main_framebuffer();
        glUseProgram(picture->id());
        engine::draw_fullscreen_triangle();
    });
    (*renderer)->add_view_pass(engine::PassPhase::glass, "glass", [&](engine::ViewContext& view) {
        // The pass is registered even with glass off, so both cases go through the same renderer
        // setup; no stage is then reported.
        if (!glass) return;
        // Waits for the picture's draws, which would otherwise be charged to the first glass
        // stage. The clocks are read only after this, and the upload that follows counts towards
        // that stage.
        glFinish();
        glass_start = clock::now();
        mark = processor();
        (*passes)->upload(quads);
        (*passes)->draw(view, quads, ViewQuads{0, quads.size(), *region});
    });
    engine::Frame frame;
    frame.window_width = window->physical_size().width;
    frame.window_height = window->physical_size().height;
    frame.cameras.push_back(engine::CameraView{});
    // The driver compiles each program on its first draw: not part of a frame.
    for (int i = 0; i < 3; ++i) (*renderer)->render(frame);
    glFinish();
    // The warm-up frames went through the stage callback too. Their times must go, since the
    // totals are later divided by the timed iterations alone.
    seconds.clear();
    glass_wall = 0;
    const double processor_start = processor();
    for (auto _ : state) {
        (*renderer)->render(frame);
        // Presenting and the last wait count in the frame's time and in frame_cpu_ms, but in none
        // of the stage counters.
        window->present();
        glFinish();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_cpu_ms"] = (processor() - processor_start) / n * 1e3;
    state.counters["quads"] = static_cast<double>(quads.size());
    if (glass) {
        // The sum of the three stages named here. The layers stay apart, so a change in their cost
        // does not hide in the fixed part.
        double fixed = 0;
        for (const char* stage : {"pyramid", "blur", "decode"}) {
            fixed += seconds[stage];
            state.counters[std::string(stage) + "_cpu_ms"] = seconds[stage] / n * 1e3;
        }
        state.counters["glass_ms"] = glass_wall / n * 1e3;
        state.counters["fixed_cpu_ms"] = fixed / n * 1e3;
        state.counters["layers_cpu_ms"] = seconds["layers"] / n * 1e3;
    }
    // Frees the passes while the window and its context are still open. The glass callback uses
    // them, so nothing may render after this.
    passes->reset();
}
// Arguments: dark look, glass drawn (0: the picture alone, for comparison).
BENCHMARK(GlassFrame)->Args({0, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
