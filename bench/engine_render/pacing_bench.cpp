// How fast frames come and what they cost, in an App with the window and renderer, headless
// (SDL_VIDEODRIVER=offscreen on Mesa's llvmpipe) at 1180 × 780: a scene standing in for a 3D
// backdrop (a subdivided sheet under a custom material doing per-pixel work, and a few boxes)
// under one camera, or the empty window. Focused: frames per second (the limit holds them to 60
// unless the swap waits) and cores busy, also with the limit off for comparison; unfocused,
// waiting up to 250 ms for events between frames: cores busy.
#include <engine/ecs.hpp>
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using namespace engine;

const char* const sheet_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;
out vec3 place;
void main() {
    vec4 world = engine_model * vec4(position, 1.0);
    place = world.xyz;
    gl_Position = engine_view_proj * world;
}
)";
const char* const sheet_fragment = R"(#version 330 core
layout(std140) uniform Material { vec4 deep; vec4 shallow; };
uniform float engine_time;
in vec3 place;
out vec4 color;
void main() {
    float w = 0.0;
    for (int i = 0; i < 4; ++i) w += sin(place.x * (0.3 + 0.2 * float(i)) + engine_time * (1.0 + float(i))) * 0.25;
    color = mix(deep, shallow, 0.5 + 0.5 * w);
}
)";

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void scene(World& w) {
    auto& meshes = w.resource_mut<Assets<MeshData>>();
    const float colours[8] = {0.02f, 0.10f, 0.25f, 1, 0.10f, 0.40f, 0.55f, 1};
    std::vector<std::byte> bytes(sizeof colours);
    std::memcpy(bytes.data(), colours, sizeof colours);
    const auto sea = w.resource_mut<Assets<CustomMaterialDesc>>().add({"sheet", sheet_vertex, sheet_fragment, bytes, {}});
    w.spawn(Mesh3d{meshes.add(plane(40, 64))}, CustomMaterial3d{sea});
    const auto sand = w.resource_mut<Assets<StandardMaterial>>().add(StandardMaterial{Color::srgb_hex(0xE8D8B0)});
    for (int i = 0; i < 6; ++i)
        w.spawn(Mesh3d{meshes.add(cuboid({2, 1 + float(i), 2}))}, StandardMaterial3d{sand},
                Transform::from_translation({float(i) * 3 - 8, 0.5f, 0}));
    Camera camera;
    camera.order = -1;
    w.spawn(camera, Transform::from_translation({0, 18, 22}).looking_at({0, 0, 0}, {0, 1, 0}));
}

struct Measured {
    double frames_per_second = 0;
    double cores = 0;
};

struct Run {
    bool focused = true;
    bool with_scene = true;
    bool paced = true; // false: the limit off, as frames ran before pacing
};

Measured run_for(Run run, double seconds) {
    const bool focused = run.focused;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    App app;
    WindowDesc desc;
    desc.title = "pacing";
    desc.width = 1180;
    desc.height = 780;
    app.add_plugin(WindowPlugin{desc});
    app.add_plugin(RenderPlugin{});
    UpdateSettings& modes = app.world().resource_mut<UpdateSettings>();
    modes.unfocused = UpdateMode::reactive(std::chrono::milliseconds(250));
    if (!run.paced) modes.min_frame_seconds = 0;
    if (run.with_scene) app.add_systems(Schedule::Startup, system("scene", scene));
    else app.world().spawn(Camera{}); // the window cleared, nothing drawn
    // The first frames build programs and textures: measured from the third frame on.
    struct Clock {
        int frames = 0;
        double wall = 0, cpu = 0;
    };
    Measured out;
    app.add_systems(Schedule::Last, system("measure", [&, c = Clock{}](World& w) mutable {
                        if (++c.frames == 3) {
                            c.wall = wall_seconds();
                            c.cpu = cpu_seconds();
                        } else if (c.frames > 3 && wall_seconds() - c.wall >= seconds) {
                            const double wall = wall_seconds() - c.wall;
                            out.frames_per_second = (c.frames - 3) / wall;
                            out.cores = (cpu_seconds() - c.cpu) / wall;
                            w.send(AppExit{0});
                        }
                    }));
    if (!focused) {
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        if (const PrimaryWindow* primary = app.world().try_resource<PrimaryWindow>())
            lost.window.windowID = SDL_GetWindowID(primary->window->native());
        SDL_PushEvent(&lost);
    }
    app.run();
    return out;
}

void report(benchmark::State& state, Run run, double seconds) {
    Measured m;
    for (auto _ : state) m = run_for(run, seconds);
    state.counters["fps"] = m.frames_per_second;
    state.counters["cores"] = m.cores;
}

void FocusedScene(benchmark::State& state) { report(state, {true, true, true}, 3.0); }
BENCHMARK(FocusedScene)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void FocusedEmptyWindow(benchmark::State& state) { report(state, {true, false, true}, 3.0); }
BENCHMARK(FocusedEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void FocusedEmptyWindowUnpaced(benchmark::State& state) { report(state, {true, false, false}, 3.0); }
BENCHMARK(FocusedEmptyWindowUnpaced)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void UnfocusedScene(benchmark::State& state) { report(state, {false, true, true}, 4.0); }
BENCHMARK(UnfocusedScene)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
