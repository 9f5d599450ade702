// The program as it starts with `--show sky` (the town alone), headless (SDL_VIDEODRIVER=offscreen
// on Mesa's llvmpipe) at its 1180 × 780 window, with nothing saved: frames per second and cores
// busy while the window has the focus (frames are held to 60 a second unless the swap waits for the
// display), and cores busy while it has not (a frame at the latest every 250 ms).
#include "app/args.hpp"
#include "main/startup.hpp"

#include <engine/render_plugin/window_plugin.hpp>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace velmor_client;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void run(benchmark::State& state, bool focused, double seconds) {
    const auto home = std::filesystem::temp_directory_path() / ("velmor_pacing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("HOME", home.c_str(), 1);
    setenv("VELMOR_HOME", (home / ".velmor").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("VELMOR_UPDATES", "off", 1);
    setenv("VELMOR_TOKEN_STORE", "file", 1);
    auto args = app::parse_args({"velmor-client", "--show", "sky"});
    if (!args) {
        state.SkipWithError(args.error().text.c_str());
        return;
    }
    double fps = 0, cores = 0;
    for (auto _ : state) {
        engine::App application;
        main::build_app(application, *args, main::start_state(*args, main::sign_in_path()));
        struct Clock {
            int frames = 0;
            double wall = 0, cpu = 0;
        };
        // Measured from the fifth frame: the first build programs, textures and the glyph atlas.
        application.add_systems(engine::Schedule::Last,
                                engine::system("measure", [&, c = Clock{}](engine::World& w) mutable {
                                    if (++c.frames == 5) {
                                        c.wall = wall_seconds();
                                        c.cpu = cpu_seconds();
                                    } else if (c.frames > 5 && wall_seconds() - c.wall >= seconds) {
                                        const double wall = wall_seconds() - c.wall;
                                        fps = (c.frames - 5) / wall;
                                        cores = (cpu_seconds() - c.cpu) / wall;
                                        w.send(engine::AppExit{0});
                                    }
                                }));
        if (!focused) {
            SDL_Event lost{};
            lost.type = SDL_WINDOWEVENT;
            lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&lost);
        }
        application.run();
    }
    std::filesystem::remove_all(home);
    state.counters["fps"] = fps;
    state.counters["cores"] = cores;
}

void TownFocused(benchmark::State& state) { run(state, true, 4.0); }
BENCHMARK(TownFocused)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void TownUnfocused(benchmark::State& state) { run(state, false, 5.0); }
BENCHMARK(TownUnfocused)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
