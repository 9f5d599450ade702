// The UI drawn by an App with a window: each UI camera's nodes in its own view, in camera order
// among the other cameras, over its glass; read back from a screenshot of the window.
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <engine/render/program.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

constexpr int W = 64, H = 48;

WindowDesc hidden_window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc desc;
    desc.title = "ui";
    desc.width = W;
    desc.height = H;
    desc.resizable = false;
    desc.visible = false;
    return desc;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class UiDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        app.add_plugin(WindowPlugin{hidden_window()});
        app.add_plugin(RenderPlugin{RenderSettings{.clear_color = Color::srgb_hex(0x000000)}});
        app.add_plugin(UiPlugin{});
        ASSERT_TRUE(app.world().has_resource<PrimaryWindow>());
        dir =
            std::filesystem::temp_directory_path() / ("ui_plugin_draw_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A frame to lay out and draw, then one that takes the window's picture.
    SDL_Surface* shoot() {
        if (!run_headless(app, 1)) return nullptr;
        Renderer* r = renderer(app.world());
        if (!r) return nullptr;
        const auto path = dir / "window.bmp";
        std::optional<bool> saved;
        r->request_screenshot(RenderTarget::window(), path,
                              [&](expected<void, std::string> done) { saved = bool(done); });
        if (!run_headless(app, 1) || !saved || !*saved) return nullptr;
        return SDL_LoadBMP(path.c_str());
    }
    static Rgb at(SDL_Surface* s, int x, int y) {
        Uint32 pixel = 0;
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        std::memcpy(&pixel, row, s->format->BytesPerPixel);
        Rgb c;
        Uint8 r, g, b;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        c = {r, g, b};
        return c;
    }
    ui::NodeId red_box() {
        ui::Style s;
        s.position = ui::Position::Absolute;
        s.left = ui::Val::px(10);
        s.top = ui::Val::px(8);
        s.width = ui::Val::px(20);
        s.height = ui::Val::px(12);
        auto& tree = app.world().resource_mut<ui::UiTree>();
        const ui::NodeId id = tree.spawn(s);
        tree.get(id).background = ui::Color{1, 0, 0, 1};
        return id;
    }
    App app;
    std::filesystem::path dir;
};

#define EXPECT_PIXEL(s, x, y, R, G, B)                                                                                 \
    do {                                                                                                               \
        const Rgb c_ = at((s), (x), (y));                                                                              \
        EXPECT_NEAR(c_.r, (R), 3) << "red at " << (x) << "," << (y);                                                   \
        EXPECT_NEAR(c_.g, (G), 3) << "green at " << (x) << "," << (y);                                                 \
        EXPECT_NEAR(c_.b, (B), 3) << "blue at " << (x) << "," << (y);                                                  \
    } while (0)

TEST_F(UiDrawing, ABoxIsDrawnOnTheWindowByTheDefaultUiCamera) {
    red_box();
    SDL_Surface* s = shoot();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, W);
    EXPECT_PIXEL(s, 11, 9, 255, 0, 0);
    EXPECT_PIXEL(s, 29, 19, 255, 0, 0);
    EXPECT_PIXEL(s, 9, 9, 0, 0, 0);
    EXPECT_PIXEL(s, 30, 19, 0, 0, 0);
    EXPECT_PIXEL(s, 11, 20, 0, 0, 0);
    SDL_FreeSurface(s);
}

TEST_F(UiDrawing, UiCamerasDrawInCameraOrderAmongTheOtherCameras) {
    // Under everything a camera at −1 clearing blue; the default UI camera (0) with a red box; UI
    // cameras at 1 (yellow) and 2 (green), each box overlapping the one below; and a camera at 3
    // drawing a white mesh over all of them.
    World& w = app.world();
    Camera town;
    town.order = -1;
    town.clear = ClearColorConfig::custom_color(Color::srgb_hex(0x0000FF));
    w.spawn(town, Layers{0});
    Camera views, lift;
    views.order = 1;
    lift.order = 2;
    const Entity lift_camera = w.spawn(UiCamera{}, lift); // spawned first, drawn later
    const Entity views_camera = w.spawn(UiCamera{}, views);
    Camera top;
    top.order = 3;
    top.projection = Orthographic{.near = 0.1f, .far = 100, .scaling_mode = scaling::WindowSize{1}};
    w.spawn(top, Transform::from_translation({0, 0, 10}));
    ASSERT_TRUE(run_headless(app, 1));
    auto& meshes = w.resource_mut<Assets<MeshData>>();
    const auto white = w.resource_mut<Assets<StandardMaterial>>().add(StandardMaterial{Color::linear(1, 1, 1)});
    // 4 × 4 pixels at the window's middle right: x 50..53, y 22..25.
    w.spawn(Mesh3d{meshes.add(cuboid({4, 4, 1}))}, StandardMaterial3d{white}, Transform::from_translation({20, 0, 0}));

    red_box(); // x 10..29, y 8..19
    auto on = [&](Entity camera, float x, ui::Color c) {
        ui::Style s;
        s.position = ui::Position::Absolute;
        s.left = ui::Val::px(x);
        s.top = ui::Val::px(8);
        s.width = ui::Val::px(20);
        s.height = ui::Val::px(30);
        return w.spawn(ui::UiNode{}, s, ui::BackgroundColor{c}, ui::TargetCamera{camera});
    };
    on(views_camera, 20, ui::Color{1, 1, 0, 1}); // x 20..39
    on(lift_camera, 30, ui::Color{0, 1, 0, 1});  // x 30..49
    SDL_Surface* s = shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_PIXEL(s, 12, 10, 255, 0, 0);   // the default UI camera over the blue
    EXPECT_PIXEL(s, 25, 10, 255, 255, 0); // order 1 over order 0
    EXPECT_PIXEL(s, 35, 10, 0, 255, 0);   // order 2 over order 1
    EXPECT_PIXEL(s, 45, 30, 0, 255, 0);
    EXPECT_PIXEL(s, 51, 23, 255, 255, 255); // the camera at 3 over every UI camera
    EXPECT_PIXEL(s, 60, 40, 0, 0, 255);     // no camera after the first cleared the window
    SDL_FreeSurface(s);

    // Turned off, a UI camera draws nothing; the tree's nodes follow from frame to frame.
    w.get_mut<Camera>(lift_camera)->active = false;
    s = shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_PIXEL(s, 35, 10, 255, 255, 0);
    EXPECT_PIXEL(s, 45, 30, 0, 0, 255);
    SDL_FreeSurface(s);
}

// A glass pass: the picture so far, inverted, over the region it is given.
const char* const invert_fragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
uniform vec4 from_target;
out vec4 color;
void main() { color = vec4(1.0 - textureLod(source, uv * from_target.xy + from_target.zw, 0.0).rgb, 1.0); }
)";

TEST_F(UiDrawing, AUiCamerasGlassSeesTheCameraBeforeItAndItsNodesLieOverTheGlass) {
    World& w = app.world();
    Camera town;
    town.order = -1;
    town.clear = ClearColorConfig::custom_color(Color::srgb_hex(0x0000FF));
    w.spawn(town, Layers{0});
    ASSERT_TRUE(app.startup());
    Renderer* r = renderer(w);
    ASSERT_NE(r, nullptr);
    auto invert = compile_program(fullscreen_vertex_shader, invert_fragment, "invert");
    ASSERT_TRUE(invert) << invert.error();
    invert->bind_sampler("source", 0);
    const std::uint64_t ui_view = w.resource<DefaultUiCamera>().entity.bits();
    std::vector<std::uint64_t> glassed;
    r->add_view_pass(PassPhase::glass, "glass", [&](ViewContext& view) {
        glassed.push_back(view.camera.id);
        if (view.camera.id != ui_view) return;
        const Backdrop backdrop = view.backdrop({0, 0, 32, 24}, 2);
        view.main_framebuffer();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, view.target_height - 24, 32, 24);
        glUseProgram(invert->id());
        const glm::vec4 to = backdrop.from_target(view.target_width, view.target_height);
        glUniform4f(invert->uniform("from_target"), to.x, to.y, to.z, to.w);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, backdrop.texture->texture.id());
        draw_fullscreen_triangle();
    });
    red_box(); // x 10..29, y 8..19: inside the glass
    SDL_Surface* s = shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_PIXEL(s, 2, 2, 255, 255, 0); // the town's blue, inverted by the glass
    EXPECT_PIXEL(s, 12, 10, 255, 0, 0); // the UI over the glass
    EXPECT_PIXEL(s, 40, 30, 0, 0, 255); // beyond the glass
    SDL_FreeSurface(s);
    ASSERT_GE(glassed.size(), 2u);
    EXPECT_EQ(glassed[glassed.size() - 1], ui_view); // the town's view came first
}

// Text input stays on whatever has the focus, so that each key press reports the character it
// types: a shortcut knows "?" by it on any layout, and drops it.
TEST_F(UiDrawing, TheWindowTakesTextInputWhateverHasTheFocus) {
    auto& tree = app.world().resource_mut<ui::UiTree>();
    const ui::NodeId field = tree.spawn();
    tree.get(field).text = ui::TextBlock{};
    tree.get(field).editable = ui::EditableText{"abc"};
    const ui::NodeId button = tree.spawn();
    const Window& window = *app.world().resource<PrimaryWindow>().window;
    const struct {
        ui::NodeId focus;
        bool read_only;
        bool text_input;
    } cases[] = {
        {{}, false, true}, {field, false, true}, {field, true, true}, {button, false, true}, {field, false, true}};
    for (const auto& c : cases) {
        ui::set_focus(tree, c.focus, ui::FocusCause::Programmatic);
        tree.get(field).editable->read_only = c.read_only;
        ASSERT_TRUE(run_headless(app, 1));
        EXPECT_EQ(window.text_input(), c.text_input) << c.focus.index << " " << c.read_only;
    }
}

} // namespace
} // namespace engine
