// A frame of the town alone in a 1180 × 780 window, headless (SDL_VIDEODRIVER=offscreen on Mesa's
// llvmpipe): the island, the sea and the waves under the town camera, at the share of the
// resolution the program draws it at, at full resolution for comparison, and the same window with
// nothing in it (the floor of a frame on this machine at this moment). Each frame waits for the
// GPU's work (llvmpipe's threads), so its time is what a frame costs; cpu_ms_per_frame counts
// every thread's processor time.
#include "town/scene.hpp"
#include "town/town_plugin.hpp"

#include "theme/dark.hpp"

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

enum Scene { town_as_drawn, town_full_resolution, empty_window };

void Frame(benchmark::State& state) {
    const auto scene = static_cast<Scene>(state.range(0));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::App app;
    engine::WindowDesc desc;
    desc.title = "town";
    desc.width = 1180;
    desc.height = 780;
    app.add_plugin(engine::WindowPlugin{desc});
    app.add_plugin(engine::RenderPlugin{});
    if (scene == empty_window) {
        engine::Camera camera;
        camera.order = -1;
        app.world().spawn(camera, engine::Transform{});
    } else {
        app.add_plugin(velmor_client::town::TownPlugin{});
    }
    app.insert_resource(velmor_client::theme::ThemeChoice{});
    if (!app.world().has_resource<engine::PrimaryWindow>() || !app.update_by(1.0 / 60)) {
        state.SkipWithError("no window");
        return;
    }
    float resolution = 1;
    app.world().query<const engine::Camera, engine::Opt<const velmor_client::town::Eye>>().each(
        [&](engine::Entity e, const engine::Camera& camera, const velmor_client::town::Eye* eye) {
            if (eye && scene == town_full_resolution) app.world().get_mut<engine::Camera>(e)->resolution = 1;
            resolution = app.world().get<engine::Camera>(e)->resolution;
        });
    for (int i = 0; i < 5; ++i) (void)app.update_by(1.0 / 60); // programs built, textures made
    glFinish();

    const double cpu_before = cpu_seconds();
    for (auto _ : state) {
        (void)app.update_by(1.0 / 60);
        glFinish();
    }
    const double cpu = cpu_seconds() - cpu_before;
    state.counters["resolution"] = resolution;
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / double(state.iterations());
}
BENCHMARK(Frame)
    ->ArgName("town_as_drawn_0_full_1_empty_2")
    ->Arg(town_as_drawn)
    ->Arg(town_full_resolution)
    ->Arg(empty_window)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
