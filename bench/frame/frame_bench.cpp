// The cost of a frame of the signed-in workspace, headless (SDL_VIDEODRIVER=offscreen on Mesa's
// llvmpipe) at its 1180 × 780 window: the program signs in to a stand-in Kestrune, opens a group
// with a full timeline, puts the input focus in the composer, and then draws with the sea moving.
//
// Frames, back to back with no pacing (Args: split, typing):
// - cpu_ms: processor time of every thread of the process (the rasterizer's too) per frame;
//   wall_ms: per frame.
// - split = 1: GL is finished after each stage of the frame, and each stage's processor and wall
//   time is counted on its own (cpu_* and wall_*, ms per frame): systems (the app's schedules),
//   collect (assets, the frame's lists, the UI's and glass's hooks), town (the meshes and their
//   compositing), pyramid, blur, layers and decode (the glass), ui, output (the picture into the
//   window) and present; the layers also per layer kind (layer_frost, layer_glass, layer_fill …),
//   GL finished after each run of records of one kind. Finishing serialises the rasterizer
//   threads, so the sum is above cpu_ms (the layers' most: a frame has a hundred and more runs).
// - typing = 1: one key is typed before each frame; key_ms is from the key to the end of the
//   frame that presents its letter.
// - moving: what changes the glass records every frame. 0 nothing (the records stay, the sea
//   moves behind them); 1 the pointer moving down and up the sidebar's rows (hover fades).
// Paced, as the program runs (its own frame loop and its limits):
// - Typing: a key at a random moment in each 60th of a second; key_ms from the key to the end of
//   the frame whose composer first holds its letter, waiting for the frame in flight (and for the
//   keys before it, a frame each) included (mean, p95 as key_p95).
// - IdleFocused: no input for the first 2.5 s, then frames per second and cores busy; with
//   idle_rule 0 the slower frames of an idle window are switched off, for comparison.
// - Unfocused: the focus lost; cores busy (a frame at the latest every 250 ms).
#include "app/args.hpp"
#include "app/field.hpp"
#include "app/state.hpp"
#include "main/startup.hpp"
#include "main/window.hpp"

#include <engine/app/idle.hpp>
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/edit.hpp>
#include <engine/ui/entities.hpp>
#include <velmor_test/ids.hpp>
#include <velmor_test/kestrune.hpp>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace velmor_client;
using nlohmann::json;
using velmor_test::Kestrune;
using velmor_test::Reply;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string id(int n) { return velmor_test::id_text(n); }
const std::string ADA = id(1), BEN = id(2), SCOUT = id(4), GROUP = id(10), STUDIO = id(20);

json actor(const std::string& who, const std::string& kind, const std::string& handle, const std::string& name) {
    return {{"id", who}, {"kind", kind}, {"handle", handle}, {"name", name}};
}

// Ada's group with Ben and her agent Scout: forty messages, more than the timeline shows.
void serve(Kestrune& server) {
    const json ada = actor(ADA, "person", "ada", "Ada Byron");
    json scout = actor(SCOUT, "agent", "scout", "Scout");
    scout["owner"] = ADA;
    scout["runner"] = STUDIO;
    server.on("GET", "/v1/me",
              Reply::json(200, json{{"person", ada}, {"org_slug", "harbour"}, {"org_name", "Harbour Works"}}.dump()));
    server.on("GET", "/v1/directory",
              Reply::json(200, json{{"actors", {ada, actor(BEN, "person", "ben", "Ben Ochoa"), scout}}}.dump()));
    server.on(
        "GET", "/v1/runners",
        Reply::json(200,
                    json{{"runners", {{{"id", STUDIO}, {"name", "studio"}, {"owner", ADA}, {"here", true}}}}}.dump()));
    const int count = 40;
    server.on("GET", "/v1/conversations",
              Reply::json(200, json{{"conversations",
                                     {{{"id", GROUP},
                                       {"kind", "group"},
                                       {"title", "launch-plan"},
                                       {"members", {ADA, BEN, SCOUT}},
                                       {"last_seq", count}}}}}
                                   .dump()));
    server.on("GET", "/v1/tasks", Reply::json(200, json{{"tasks", json::array()}}.dump()));
    json events = json::array();
    for (int seq = 1; seq <= count; ++seq) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-03-02T09:%02d:00Z", seq);
        const std::string text = seq % 3 ? "Is the launch plan ready for review? I pinned the checklist to the top."
                                         : "Almost. Two sections are still open; I will finish them after lunch.";
        events.push_back({{"seq", seq},
                          {"kind", "message"},
                          {"conversation", GROUP},
                          {"actor", seq % 3 ? BEN : ADA},
                          {"body", {{"text", text}}},
                          {"at", at}});
    }
    server.on("GET", "/v1/events", Reply::json(200, json{{"events", events}}.dump()));
    server.on("GET", "/v1/stream", Reply::websocket());
}

// A home of its own, the stand-in serving the workspace and greeting the stream, and the program
// built against it.
struct Workspace {
    std::filesystem::path home = std::filesystem::temp_directory_path() / ("velmor_frame_" + std::to_string(::getpid()));
    Kestrune server;
    std::thread greeter;
    engine::App application;
    std::string failed;

    Workspace() {
        std::filesystem::create_directories(home);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("HOME", home.c_str(), 1);
        setenv("VELMOR_HOME", (home / ".velmor").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("VELMOR_UPDATES", "off", 1);
        setenv("VELMOR_TOKEN_STORE", "file", 1);
        main::share_software_gl_threads();
        serve(server);
        greeter = std::thread([this] {
            server.socket(0, std::chrono::seconds(30)).text(json{{"kind", "hello"}, {"seq", 40}}.dump());
        });
        auto args = app::parse_args(
            {"velmor-client", "--kestrune", server.url(), "--token", "ada-token", "--open", "launch-plan"});
        if (!args) {
            failed = args.error().text;
            return;
        }
        main::build_app(application, *args, main::start_state(*args, main::sign_in_path()));
        open();
    }
    ~Workspace() {
        greeter.join();
        std::filesystem::remove_all(home);
    }

    engine::World& world() { return application.world(); }

    // Frames until the group is open and its timeline drawn, then the focus into the composer.
    void open() {
        const double limit = wall_seconds() + 30;
        int after = 0;
        while (after < 60) {
            if (auto r = application.update(); !r || application.exit_code() || wall_seconds() > limit) {
                failed = r ? "The workspace did not open in time." : r.error();
                return;
            }
            const auto* state = world().try_resource<app::AppState>();
            if (state && app::open_conversation_id(*state)) ++after;
        }
        engine::Entity composer{};
        world().query<const app::Field, const engine::ui::EditableText>().each(
            [&](engine::Entity e, const app::Field& field, const engine::ui::EditableText&) {
                if (field.kind == app::Field::Composer) composer = e;
            });
        if (composer == engine::Entity{}) {
            failed = "The composer is not there.";
            return;
        }
        engine::ui::set_focus(world(), composer, engine::ui::FocusCause::Programmatic);
        for (int i = 0; i < 10; ++i)
            if (auto r = application.update(); !r) {
                failed = r.error();
                return;
            }
    }

    std::string composer_text() {
        std::string text;
        world().query<const app::Field, const engine::ui::EditableText>().each(
            [&](engine::Entity, const app::Field& field, const engine::ui::EditableText& edit) {
                if (field.kind == app::Field::Composer) text = edit.text;
            });
        return text;
    }
};

// One letter typed: the key going down with its text, and up again.
void type_key() {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_A;
    down.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&down);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'a';
    SDL_PushEvent(&text);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
}

// The pointer to (x, y) of the window.
void point_at(int x, int y) {
    SDL_Event moved{};
    moved.type = SDL_MOUSEMOTION;
    moved.motion.x = x;
    moved.motion.y = y;
    SDL_PushEvent(&moved);
}

// What moves before frame i (see `moving` above): the sidebar's rows lie between y 175 and 290
// at x 200.
void move_for_frame(int moving, int i) {
    if (moving == 1) {
        const int step = i % 48;
        point_at(200, 175 + 5 * (step < 24 ? step : 47 - step));
    }
}

// Processor and wall time per stage, GL finished at the end of each.
struct Split {
    std::map<std::string, std::pair<double, double>> spent; // stage → (cpu, wall)
    double cpu = 0, wall = 0;

    void mark() {
        cpu = cpu_seconds();
        wall = wall_seconds();
    }
    void done(std::string_view stage) {
        glFinish();
        const double c = cpu_seconds(), w = wall_seconds();
        // The renderer's names for the town's camera and the glass pass's remainder.
        std::string name(stage == "meshes" ? "town" : stage == "glass" ? "decode" : stage);
        auto& s = spent[name];
        s.first += c - cpu;
        s.second += w - wall;
        // Each layer kind's draws are a part of the layers stage, which counts them too.
        if (name.starts_with("layer_")) {
            auto& all = spent["layers"];
            all.first += c - cpu;
            all.second += w - wall;
        }
        cpu = c;
        wall = w;
    }
};

void Frames(benchmark::State& state) {
    const bool split = state.range(0) != 0, typing = state.range(1) != 0;
    const int moving = static_cast<int>(state.range(2));
    const int frames = 120;
    Workspace workspace;
    if (!workspace.failed.empty()) {
        state.SkipWithError(workspace.failed.c_str());
        return;
    }
    engine::Renderer* renderer = engine::renderer(workspace.world());
    Split stages;
    if (split && renderer) renderer->on_stage([&](std::string_view stage) { stages.done(stage); });
    const std::size_t typed_before = workspace.composer_text().size();
    double cpu = 0, wall = 0, key = 0;
    for (auto _ : state) {
        const double c0 = cpu_seconds(), w0 = wall_seconds();
        for (int i = 0; i < frames; ++i) {
            const double pressed = wall_seconds();
            if (typing) type_key();
            move_for_frame(moving, i);
            stages.mark();
            if (auto r = workspace.application.update(); !r) {
                state.SkipWithError(r.error().c_str());
                return;
            }
            key += wall_seconds() - pressed;
        }
        cpu += cpu_seconds() - c0;
        wall += wall_seconds() - w0;
    }
    if (renderer) renderer->on_stage({});
    const double n = double(frames) * double(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
    if (typing) {
        state.counters["key_ms"] = key / n * 1e3;
        const std::size_t typed = workspace.composer_text().size() - typed_before;
        if (typed != std::size_t(n)) state.SkipWithError("Not every key typed reached the composer.");
    }
    for (const auto& [name, s] : stages.spent) {
        state.counters["cpu_" + name] = s.first / n * 1e3;
        state.counters["wall_" + name] = s.second / n * 1e3;
    }
}
BENCHMARK(Frames)
    ->ArgNames({"split", "typing", "moving"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keys typed while the frame loop runs, in order, and how many of them the composer holds.
struct Typist {
    std::mutex lock;
    std::vector<double> typed; // when each key was typed
    std::size_t shown = 0;     // keys whose letters are on screen
    std::vector<double> latencies;
};

enum class Paced { Typing, IdleFocused, Unfocused };

void run_paced(benchmark::State& state, Paced how) {
    Workspace workspace;
    if (!workspace.failed.empty()) {
        state.SkipWithError(workspace.failed.c_str());
        return;
    }
    engine::App& application = workspace.application;
    // Without the slower frames of an idle window, for comparison.
    if (state.range(0) == 0) workspace.world().resource_mut<engine::IdlePacing>().after_seconds = 0;
    Typist typist;
    std::atomic<bool> typing{how == Paced::Typing};
    const double settle = how == Paced::IdleFocused ? 2.5 : how == Paced::Unfocused ? 1.0 : 0.0;
    const double seconds = 4.0;
    int frames = 0;
    double cpu = 0, fps = 0, cores = 0;
    const std::size_t typed_before = workspace.composer_text().size();
    const double started = wall_seconds();
    double from_wall = 0, from_cpu = 0;
    application.add_systems(engine::Schedule::Last,
                            engine::system("measure", [&](engine::World& w) {
                                const double now = wall_seconds();
                                // The letters in the composer were drawn by this frame.
                                const std::size_t letters = workspace.composer_text().size() - typed_before;
                                {
                                    const std::lock_guard hold(typist.lock);
                                    for (; typist.shown < std::min(letters, typist.typed.size()); ++typist.shown)
                                        typist.latencies.push_back(now - typist.typed[typist.shown]);
                                }
                                if (from_wall == 0) {
                                    if (now - started >= settle) {
                                        from_wall = now;
                                        from_cpu = cpu_seconds();
                                    }
                                    return;
                                }
                                ++frames;
                                if (now - from_wall >= seconds) {
                                    cpu = cpu_seconds() - from_cpu;
                                    fps = frames / (now - from_wall);
                                    cores = cpu / (now - from_wall);
                                    typing = false;
                                    w.send(engine::AppExit{0});
                                }
                            }).after(engine::render_frame_system));
    if (how == Paced::Unfocused) {
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&lost);
    }
    std::thread keys([&] {
        std::mt19937 random(38);
        std::uniform_real_distribution<double> within(0, 1.0 / 60.0);
        double period = wall_seconds();
        while (typing) {
            const double at = period + within(random);
            std::this_thread::sleep_for(std::chrono::duration<double>(std::max(at - wall_seconds(), 0.0)));
            if (!typing) break;
            {
                const std::lock_guard hold(typist.lock);
                typist.typed.push_back(wall_seconds());
            }
            type_key();
            period += 1.0 / 60.0;
            std::this_thread::sleep_for(std::chrono::duration<double>(std::max(period - wall_seconds(), 0.0)));
        }
    });
    for (auto _ : state) application.run();
    typing = false;
    keys.join();
    state.counters["fps"] = fps;
    state.counters["cores"] = cores;
    state.counters["cpu_ms"] = frames ? cpu / frames * 1e3 : 0;
    if (how == Paced::Typing && !typist.latencies.empty()) {
        std::vector<double> l = typist.latencies;
        std::sort(l.begin(), l.end());
        double sum = 0;
        for (double v : l) sum += v;
        state.counters["key_ms"] = sum / double(l.size()) * 1e3;
        state.counters["key_p95"] = l[l.size() * 95 / 100] * 1e3;
        state.counters["keys"] = double(l.size());
    }
}

void Typing(benchmark::State& state) { run_paced(state, Paced::Typing); }
BENCHMARK(Typing)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void IdleFocused(benchmark::State& state) { run_paced(state, Paced::IdleFocused); }
BENCHMARK(IdleFocused)->ArgName("idle_rule")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void Unfocused(benchmark::State& state) { run_paced(state, Paced::Unfocused); }
BENCHMARK(Unfocused)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
