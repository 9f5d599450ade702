// One whole frame of an App with the window, renderer and UI (input, layout, drawing, present),
// headless (SDL_VIDEODRIVER=offscreen on Mesa's llvmpipe) at 1180 × 780: the empty window (the
// default UI camera alone), and 2,000 UI nodes shared by two UI cameras, each a column of cards
// with rounded, bordered boxes and a line of text.
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace engine;

std::unique_ptr<App> open_app(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto app = std::make_unique<App>();
    WindowDesc desc;
    desc.title = "bench";
    desc.width = 1180;
    desc.height = 780;
    app->add_plugin(WindowPlugin{desc});
    app->add_plugin(RenderPlugin{});
    app->add_plugin(UiPlugin{});
    if (!app->startup() || !renderer(app->world())) {
        state.SkipWithError("no window or renderer");
        app.reset();
    }
    return app;
}

// A column of cards filling half the window's width on the given camera; `nodes` in all.
void column(App& app, std::optional<ui::CameraId> camera, float left, int nodes) {
    auto& tree = app.world().resource_mut<ui::UiTree>();
    ui::Style root;
    root.position = ui::Position::Absolute;
    root.left = ui::Val::px(left);
    root.top = ui::Val::px(0);
    root.width = ui::Val::px(580);
    root.height = ui::Val::percent(100);
    root.flex_direction = ui::FlexDirection::Column;
    root.flex_wrap = ui::FlexWrap::Wrap;
    root.overflow = ui::Overflow::clip();
    const ui::NodeId r = tree.spawn(root);
    tree.get(r).target_camera = camera;
    for (int made = 1, card = 0; made < nodes; ++card) {
        ui::Style c;
        c.width = ui::Val::px(110);
        c.height = ui::Val::px(26);
        c.margin = ui::Edges::px(2);
        c.padding = ui::Edges::px(3);
        c.border = ui::Edges::px(1);
        c.border_radius = ui::Corners::all(ui::Val::px(8));
        const ui::NodeId cn = tree.spawn(c, r);
        tree.get(cn).background = ui::Color{0.9f, 0.92f, 0.95f, 0.8f};
        tree.get(cn).border_color = ui::Color{0.3f, 0.4f, 0.6f, 1};
        ++made;
        if (made < nodes) {
            const ui::NodeId label = tree.spawn({}, cn);
            ui::TextBlock text;
            text.text = "card " + std::to_string(card);
            text.font.size = 12;
            tree.get(label).text = text;
            ++made;
        }
    }
}

void frames(benchmark::State& state, App& app) {
    for (int i = 0; i < 3; ++i) { // programs, atlas and textures made
        if (auto ran = run_headless(app, 1); !ran) return state.SkipWithError(ran.error().c_str());
    }
    for (auto _ : state) {
        if (auto ran = run_headless(app, 1); !ran) return state.SkipWithError(ran.error().c_str());
        glFinish(); // count llvmpipe's threads' work in the frame
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void EmptyWindowFrame(benchmark::State& state) {
    auto app = open_app(state);
    if (!app) return;
    frames(state, *app);
}
BENCHMARK(EmptyWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void TwoThousandNodesOnTwoCamerasFrame(benchmark::State& state) {
    auto app = open_app(state);
    if (!app) return;
    World& w = app->world();
    Camera second;
    second.order = 1;
    const Entity other = w.spawn(UiCamera{}, second);
    if (auto ran = run_headless(*app, 1); !ran)
        return state.SkipWithError(ran.error().c_str()); // the second camera gets its tree camera
    column(*app, std::nullopt, 0, 1000);
    column(*app, w.resource<ui::UiTree>().camera_of(other.bits()), 590, 1000);
    frames(state, *app);
    state.counters["nodes"] = static_cast<double>(w.resource<ui::UiTree>().node_count());
}
BENCHMARK(TwoThousandNodesOnTwoCamerasFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
