// The window and renderer inside an App, headless: entities drawn, events as messages, closing
// ends the app and the window goes with it.
#include <engine/ecs.hpp>
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

constexpr std::uint32_t background = 0x203040;

WindowDesc hidden_window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc desc;
    desc.title = "app";
    desc.width = 64;
    desc.height = 48;
    desc.visible = false;
    return desc;
}

bool is(const Picture& p, int x, int y, std::uint32_t srgb) {
    const std::uint8_t* px = p.at(x, y);
    const int want[3] = {int((srgb >> 16) & 0xFF), int((srgb >> 8) & 0xFF), int(srgb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - want[i]) > 1) return false;
    return true;
}

struct Scene {
    ImageHandle image;
    Entity parent;
};

TEST(RenderPluginApp, EntitiesAreDrawnThroughTheRendererAndHidingAParentHidesItsMeshes) {
    App app;
    app.add_plugin(WindowPlugin{hidden_window()});
    app.add_plugin(RenderPlugin{});
    ASSERT_TRUE(app.world().has_resource<PrimaryWindow>());
    app.add_systems(Schedule::Startup, system("spawn", [](World& w) {
        Renderer* r = renderer(w);
        ASSERT_NE(r, nullptr);
        Scene scene;
        scene.image = r->create_image(40, 30);
        Camera camera;
        camera.target = RenderTarget::to_image(scene.image);
        camera.clear = ClearColorConfig::custom_color(Color::srgb_hex(background));
        camera.projection = Orthographic{.near = 0.1f, .far = 100, .scaling_mode = scaling::WindowSize{1}};
        w.spawn(camera, Transform::from_translation({0, 0, 10}));
        // A 10 × 6 box, placed by its parent 5 units right of the middle: pixels 20..29, rows 12..17.
        scene.parent = w.spawn(Transform::from_translation({5, 0, 0}));
        const Entity box = w.spawn(Mesh3d{r->add_mesh(cuboid({10, 6, 1}))},
                                   MeshMaterial{r->add_material(StandardMaterial{Color::srgb_hex(0xFF8000)})},
                                   Transform::from_translation({0, 0, 0}));
        w.set_parent(box, scene.parent);
        w.insert_resource(scene);
    }));
    ASSERT_TRUE(run_headless(app, 1));
    World& w = app.world();
    const Scene scene = w.resource<Scene>();
    Picture p = *renderer(w)->read_image(scene.image);
    EXPECT_TRUE(is(p, 20, 12, 0xFF8000));
    EXPECT_TRUE(is(p, 29, 17, 0xFF8000));
    EXPECT_TRUE(is(p, 19, 12, background));
    EXPECT_TRUE(is(p, 30, 17, background));
    EXPECT_TRUE(is(p, 25, 18, background));

    w.insert(scene.parent, Visibility::hidden);
    ASSERT_TRUE(run_headless(app, 1));
    p = *renderer(w)->read_image(scene.image);
    EXPECT_TRUE(is(p, 25, 15, background));
}

TEST(RenderPluginApp, WindowEventsArriveAsMessagesAndClosingEndsTheApp) {
    {
        App app;
        app.add_plugin(WindowPlugin{hidden_window()});
        app.add_plugin(RenderPlugin{});
        MessageReader<WindowEvent> reader;
        ASSERT_TRUE(run_headless(app, 1));
        reader.read(app.world()); // whatever opening the window queued

        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&focus);
        ASSERT_TRUE(run_headless(app, 1));
        const auto events = reader.read(app.world());
        ASSERT_EQ(events.size(), 1u);
        EXPECT_FALSE(std::get<FocusChanged>(events[0]).focused);
        EXPECT_FALSE(app.world().resource<UpdateSettings>().is_focused); // the loop paces as unfocused
        EXPECT_FALSE(app.exit_code());

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        auto code = run_headless(app, 5);
        ASSERT_TRUE(code) << code.error();
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(app.world().resource<Time>().frame, 3u); // ended after the frame that saw the close
    }
    // The app is gone and its window with it: a new one opens.
    auto again = open_window(hidden_window());
    EXPECT_TRUE(again) << again.error();
}

TEST(RenderPluginApp, AWindowThatCannotOpenEndsTheAppWithASentence) {
    auto held = open_window(hidden_window()); // the one primary window is taken
    ASSERT_TRUE(held) << held.error();
    App app;
    app.add_plugin(WindowPlugin{hidden_window()});
    app.add_plugin(RenderPlugin{});
    ASSERT_TRUE(app.world().has_resource<WindowFailed>());
    EXPECT_EQ(app.world().resource<WindowFailed>().sentence,
              "The window could not be opened: a primary window is already open.");
    auto code = run_headless(app, 3);
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(renderer(app.world()), nullptr);
}

} // namespace
} // namespace engine
