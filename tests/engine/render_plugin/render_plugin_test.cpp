// The window and renderer inside an App, headless: entities drawn, events as messages, closing
// ends the app and the window goes with it.
#include <engine/ecs.hpp>
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint32_t background = 0x203040;

WindowDesc hidden_window() {
    // The last argument, 0, keeps a driver already chosen in the environment. SDL reads the
    // variable when its video part starts, so it is set before any window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc desc;
    desc.title = "app";
    desc.width = 64;
    desc.height = 48;
    desc.visible = false;
    return desc;
}

// Compares red, green and blue with a 0xRRGGBB value, allowing 1 step of rounding per channel: for
// 0xFF8000 the green may be 127 to 129. Alpha is not compared.
bool is(const Picture& p, int x, int y, std::uint32_t srgb) {
    const std::uint8_t* px = p.at(x, y);
    const int want[3] = {int((srgb >> 16) & 0xFF), int((srgb >> 8) & 0xFF), int(srgb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - want[i]) > 1) return false;
    return true;
}

// Copied out of the world after the first frame, so the test can change or hide the same things
// between runs.
struct Scene {
    Handle<Picture> image;
    Entity parent;
    Handle<StandardMaterial> paint;
    Handle<CustomMaterialDesc> glow;
};

// A custom material whose colour is its uniform block's one vec4.
const char* const glow_vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 engine_model;
uniform mat4 engine_view_proj;
void main() { gl_Position = engine_view_proj * engine_model * vec4(position, 1.0); }
)";
const char* const glow_fragment = R"(#version 330 core
layout(std140) uniform Material { vec4 tint; };
out vec4 color;
void main() { color = tint; }
)";

// Packs four floats into 16 bytes, the size of the one vec4 in the std140 block; alpha is fixed at
// 1. tint(0, 1, 0) thus shows as 0x00FF00.
std::vector<std::byte> tint(float r, float g, float b) {
    const float values[4] = {r, g, b, 1};
    std::vector<std::byte> bytes(sizeof values);
    std::memcpy(bytes.data(), values, sizeof values);
    return bytes;
}

TEST(RenderPluginApp, AssetsAreUploadedAndChangesShowInTheNextFrame) {
    App app;
    app.add_plugin(WindowPlugin{hidden_window()});
    app.add_plugin(RenderPlugin{});
    ASSERT_TRUE(app.world().has_resource<PrimaryWindow>());
    app.add_systems(
        Schedule::Startup, system("spawn", [](World& w) {
            Scene scene;
            // The camera draws into this 40 × 30 image, not the 64 × 48 window, so the pixel
            // positions below do not depend on the window's size.
            scene.image = w.resource_mut<Assets<Picture>>().add(Picture{40, 30, {}});
            Camera camera;
            camera.target = CameraTarget::to_image(scene.image);
            // One world unit is one pixel, with the origin in the middle: column = 20 + x, row =
            // 15 - y. The box spans x 0 to 10 and y -3 to 3, hence columns 20..29 and rows 12..17.
            camera.projection = Orthographic{.near = 0.1f, .far = 100, .scaling_mode = scaling::WindowSize{1}};
            w.spawn(camera, Transform::from_translation({0, 0, 10}));
            // A 10 × 6 box, placed by its parent 5 units right of the middle: pixels 20..29, rows 12..17.
            scene.parent = w.spawn(Transform::from_translation({5, 0, 0}));
            auto& meshes = w.resource_mut<Assets<MeshData>>();
            scene.paint = w.resource_mut<Assets<StandardMaterial>>().add(StandardMaterial{Color::srgb_hex(0xFF8000)});
            const Entity box = w.spawn(Mesh3d{meshes.add(cuboid({10, 6, 1}))}, StandardMaterial3d{scene.paint});
            // The box is given no Transform, so its place comes from the parent alone; that also
            // lets hiding the parent be tested later.
            w.set_parent(box, scene.parent);
            // A 4 × 4 custom-material square at the top left: pixels 2..5, rows 2..5.
            scene.glow = w.resource_mut<Assets<CustomMaterialDesc>>().add(
                CustomMaterialDesc{"glow", glow_vertex, glow_fragment, tint(0, 1, 0), {}});
            w.spawn(Mesh3d{meshes.add(cuboid({4, 4, 1}))}, CustomMaterial3d{scene.glow},
                    Transform::from_translation({-16, 11, 0}));
            w.insert_resource(scene);
            w.set_resource(ClearColor{Color::srgb_hex(background)});
        }));
    ASSERT_TRUE(run_headless(app, 1));
    World& w = app.world();
    const Scene scene = w.resource<Scene>();
    // Finds the GPU image by its asset handle at every call and reads the pixels back, so p must
    // be refreshed after each run.
    auto picture = [&] {
        const auto image = w.resource<GpuAssets>().image(scene.image);
        EXPECT_TRUE(image);
        return *renderer(w)->read_image(*image);
    };
    Picture p = picture();
    // The first and last pixels of the box, then neighbours just outside its left, right and lower
    // edges: a shift of one pixel or a wrong scale fails.
    EXPECT_TRUE(is(p, 20, 12, 0xFF8000));
    EXPECT_TRUE(is(p, 29, 17, 0xFF8000));
    EXPECT_TRUE(is(p, 19, 12, background));
    EXPECT_TRUE(is(p, 30, 17, background));
    EXPECT_TRUE(is(p, 25, 18, background));
    EXPECT_TRUE(is(p, 3, 3, 0x00FF00));

    // Changed by a system: the colour, the uniform bytes and the clear colour; hiding the parent
    // hides the box.
    ASSERT_TRUE(
        w.resource_mut<Assets<StandardMaterial>>().set(scene.paint, StandardMaterial{Color::srgb_hex(0x2060A0)}));
    (*w.resource_mut<Assets<CustomMaterialDesc>>().get_mut(scene.glow))->uniforms = tint(0, 0, 1);
    w.set_resource(ClearColor{Color::srgb_hex(0x405060)});
    ASSERT_TRUE(run_headless(app, 1));
    p = picture();
    EXPECT_TRUE(is(p, 25, 15, 0x2060A0));
    EXPECT_TRUE(is(p, 3, 3, 0x0000FF));
    // Outside both shapes, so it shows the clear colour itself.
    EXPECT_TRUE(is(p, 35, 25, 0x405060));

    // Set on the parent alone; the box's own components are untouched.
    w.insert(scene.parent, Visibility::hidden);
    ASSERT_TRUE(run_headless(app, 1));
    p = picture();
    EXPECT_TRUE(is(p, 25, 15, 0x405060));

    // A program that does not build is one sentence; the rest keeps drawing.
    ::testing::internal::CaptureStderr();
    (*w.resource_mut<Assets<CustomMaterialDesc>>().get_mut(scene.glow))->fragment = "not glsl";
    // Three frames, so that a report repeated in every frame would show up below.
    ASSERT_TRUE(run_headless(app, 3));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 matches at the start of the text alone, so nothing may be printed
    // before this sentence.
    EXPECT_EQ(said.rfind("The fragment shader of \"glow\" does not compile: ", 0), 0u) << said;
    // Searches again from one past the first match; npos means there is no second one.
    EXPECT_EQ(said.find("does not compile", said.find("does not compile") + 1), std::string::npos) << said; // once
    p = picture();
    // The square is gone and the clear colour shows: the program built earlier is not used in its
    // place.
    EXPECT_TRUE(is(p, 3, 3, 0x405060));
    EXPECT_FALSE(app.exit_code());
}

// The inner block destroys the App before another window is opened, which matters because a second
// primary window is refused while one is open.
TEST(RenderPluginApp, WindowEventsArriveAsMessagesAndClosingEndsTheApp) {
    {
        App app;
        app.add_plugin(WindowPlugin{hidden_window()});
        app.add_plugin(RenderPlugin{});
        MessageReader<WindowEvent> reader;
        ASSERT_TRUE(run_headless(app, 1));
        // The reader remembers how far it has read, so emptying it here lets the next read hold
        // exactly the one event pushed below.
        reader.read(app.world()); // whatever opening the window queued

        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        // SDL copies the event into its own queue, and the next frame picks it up from there.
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
        // Up to five frames are allowed, but the close ends the run in its first. Two frames ran
        // before, so the count is 3; a missed close would make it 7.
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
    // Must stay in scope to the end of the test: it is what keeps the App's window from opening.
    auto held = open_window(hidden_window()); // the one primary window is taken
    ASSERT_TRUE(held) << held.error();
    App app;
    app.add_plugin(WindowPlugin{hidden_window()});
    app.add_plugin(RenderPlugin{});
    // The failure is already recorded when the plugins have been added, before any frame runs.
    ASSERT_TRUE(app.world().has_resource<WindowFailed>());
    EXPECT_EQ(app.world().resource<WindowFailed>().sentence,
              "The window could not be opened: a primary window is already open.");
    // The run itself returns a value, not an error; the failed window shows as exit code 1, where
    // a normal close gives 0.
    auto code = run_headless(app, 3);
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(renderer(app.world()), nullptr);
}

} // namespace
} // namespace engine
