// The UI drawn by an App with a window: over the window's own clear when no camera draws there, and
// over the topmost camera's 3D picture otherwise; read back from a screenshot of the window.
#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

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
        dir = std::filesystem::temp_directory_path() /
              ("ui_plugin_draw_" + std::to_string(::getpid()) + "_" +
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
        r->request_screenshot(RenderTarget::window(), path, [&](expected<void, std::string> done) { saved = bool(done); });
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

#define EXPECT_PIXEL(s, x, y, R, G, B)                                                                 \
    do {                                                                                               \
        const Rgb c_ = at((s), (x), (y));                                                              \
        EXPECT_NEAR(c_.r, (R), 3) << "red at " << (x) << "," << (y);                                   \
        EXPECT_NEAR(c_.g, (G), 3) << "green at " << (x) << "," << (y);                                 \
        EXPECT_NEAR(c_.b, (B), 3) << "blue at " << (x) << "," << (y);                                  \
    } while (0)

TEST_F(UiDrawing, ABoxIsDrawnOnTheWindowWithNoCamera) {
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

TEST_F(UiDrawing, TheBoxLiesOverTheTopmostCamerasPictureAndFollowsTheTree) {
    // Two cameras on the window, each clearing nothing but the first: the UI goes over the last.
    Camera under;
    under.clear = ClearColorConfig::custom_color(Color::srgb_hex(0x0000FF));
    Camera over;
    over.order = 1;
    over.clear = ClearColorConfig::no_clear();
    app.world().spawn(under);
    app.world().spawn(over);
    const ui::NodeId box = red_box();
    SDL_Surface* s = shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_PIXEL(s, 11, 9, 255, 0, 0);
    EXPECT_PIXEL(s, 40, 30, 0, 0, 255);
    SDL_FreeSurface(s);

    app.world().resource_mut<ui::UiTree>().get(box).background = ui::Color{0, 1, 0, 1};
    s = shoot();
    ASSERT_NE(s, nullptr);
    EXPECT_PIXEL(s, 11, 9, 0, 255, 0);
    SDL_FreeSurface(s);
}

TEST_F(UiDrawing, TheWindowTakesTextInputOnlyWhileAWritableTextHasTheFocus) {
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
    } cases[] = {{{}, false, false}, {field, false, true}, {field, true, false}, {button, false, false}, {field, false, true}};
    for (const auto& c : cases) {
        ui::set_focus(tree, c.focus, ui::FocusCause::Programmatic);
        tree.get(field).editable->read_only = c.read_only;
        ASSERT_TRUE(run_headless(app, 1));
        EXPECT_EQ(window.text_input(), c.text_input) << c.focus.index << " " << c.read_only;
    }
}

} // namespace
} // namespace engine
