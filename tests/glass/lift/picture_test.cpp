// On real GL (llvmpipe, SDL_VIDEODRIVER=offscreen): a menu opened over a glass pane is drawn by a
// lift camera, so its frosted sheet blurs the pane's sharp content beneath it, and only there.
// Set VELMOR_TEST_PICTURES to a folder to keep the pictures.
#include "glass/boxed/boxed.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/glass_plugin.hpp"
#include "glass/lift/lift.hpp"
#include "glass/menu/menu.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/paint/quad.hpp"
#include "glass/pane/pane.hpp"

#include "../window_shot.hpp"

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

namespace glass = velmor_client::glass;
namespace ui = engine::ui;
using engine::Entity;
using engine::World;

constexpr int W = 480, H = 360;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class MenuPicture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowDesc desc;
        desc.title = "lift";
        desc.width = W;
        desc.height = H;
        desc.resizable = false;
        desc.visible = false;
        app.add_plugin(engine::WindowPlugin{desc});
        app.add_plugin(engine::RenderPlugin{});
        app.add_plugin(engine::UiPlugin{});
        app.add_plugin(glass::GlassPlugin{});
        ASSERT_TRUE(app.startup());
        World& w = app.world();
        w.insert(w.resource<engine::DefaultUiCamera>().entity, glass::paint::Painter{});
        dir = std::filesystem::temp_directory_path() / ("glass_lift_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    SDL_Surface* shoot(const std::string& name) { return velmor_test::shoot_window(app, dir, name); }
    static Rgb at(SDL_Surface* s, int x, int y) {
        Uint32 pixel = 0;
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        std::memcpy(&pixel, row, s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return {r, g, b};
    }
    // How much neighbouring pixels differ across a box: high over sharp stripes, low under frost.
    static long roughness(SDL_Surface* s, int x0, int y0, int x1, int y1) {
        long sum = 0;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; ++x) {
                const Rgb a = at(s, x, y), b = at(s, x + 1, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        return sum;
    }

    engine::App app;
    std::filesystem::path dir;
};

// A glass pane filling most of the window, striped sharply in four colours; returns the pane and
// the stripes' row.
std::pair<Entity, Entity> striped_pane(World& w) {
    // A glass pane filling most of the window, striped sharply in four colours.
    ui::Style pane_style;
    pane_style.position = ui::Position::Absolute;
    pane_style.left = ui::Val::px(20);
    pane_style.top = ui::Val::px(20);
    pane_style.width = ui::Val::px(440);
    pane_style.height = ui::Val::px(320);
    pane_style.padding = ui::Edges::px(16);
    pane_style.flex_direction = ui::FlexDirection::Column;
    pane_style.row_gap = ui::Val::px(12);
    pane_style.border_radius = ui::Corners::all(ui::Val::px(24));
    const Entity pane = w.spawn(ui::UiNode{}, pane_style, glass::pane::Pane{1, false});
    ui::Style stripes_style;
    stripes_style.width = ui::Val::px(408);
    stripes_style.height = ui::Val::px(200);
    const Entity stripes = w.spawn(ui::UiNode{}, stripes_style);
    const unsigned colours[] = {0xE8443A, 0xF2C230, 0x3AB0E8, 0x202830};
    w.set_parent(stripes, pane);
    for (int i = 0; i < 68; ++i) {
        ui::Style s;
        s.width = ui::Val::px(6);
        s.height = ui::Val::percent(100);
        const Entity stripe = w.spawn(ui::UiNode{}, s, ui::BackgroundColor{ui::hex(colours[i % 4])});
        w.set_parent(stripe, stripes);
    }
    return {pane, stripes};
}

TEST_F(MenuPicture, AnOpenMenuBlursThePaneBeneathItAndNothingElse) {
    World& w = app.world();
    const auto [pane, stripes] = striped_pane(w);
    // The menu's trigger sits in the pane above the stripes; its sheet opens over them.
    std::vector<engine::Scene> children = glass::menu::menu_panel("Actions", false);
    for (const char* label : {"Open", "Copy", "Move"}) children.push_back(glass::menu::menu_item(label, false));
    auto menu = engine::spawn_scene(w, glass::gallery_boxed_scene_b(false, std::move(children)), pane);
    ASSERT_TRUE(menu);
    // The stripes go after the menu, below its trigger.
    w.remove_parent(stripes);
    w.set_parent(stripes, pane);

    ASSERT_TRUE(engine::run_headless(app, 30));
    SDL_Surface* closed = shoot("menu_closed");
    ASSERT_TRUE(closed);
    w.get_mut<glass::disclosure::Disclosure>(*menu)->open = true;
    ASSERT_TRUE(engine::run_headless(app, 90));
    SDL_Surface* opened = shoot("menu_open");
    ASSERT_TRUE(opened);

    Entity sheet;
    w.query<const glass::disclosure::Sheet>().each([&](Entity e, const glass::disclosure::Sheet&) { sheet = e; });
    const ui::Node* n = ui::node_of(w, sheet);
    ASSERT_TRUE(n);
    const glm::vec2 c = n->global_transform.translation, half = n->computed.size * 0.5f;
    const int left = static_cast<int>(c.x - half.x), top = static_cast<int>(c.y - half.y);
    const int right = static_cast<int>(c.x + half.x), bottom = static_cast<int>(c.y + half.y);
    ASSERT_GT(right - left, 200);
    ASSERT_LT(bottom, H);
    const Entity stripes_first = w.children(stripes)[0];
    const float stripes_top = ui::node_of(w, stripes_first)->global_transform.translation.y -
                              ui::node_of(w, stripes_first)->computed.size.y / 2;
    ASSERT_LT(stripes_top + 20, bottom) << "the sheet must lie over the stripes";
    // The right part of the sheet, below the stripes' top, where no row label is drawn.
    const int x0 = left + 130, x1 = right - 20, y0 = std::max(top + 10, static_cast<int>(stripes_top) + 4),
              y1 = bottom - 10;
    const long under_menu = roughness(opened, x0, y0, x1, y1), bare = roughness(closed, x0, y0, x1, y1);
    EXPECT_GT(bare, 0);
    EXPECT_LT(under_menu, bare / 6) << "the stripes under the menu are blurred";
    // Beside the menu the stripes stay as sharp (the glass pass's 8-bit canvas may move a pixel by
    // one level near the sheet's shadow).
    const int bx0 = std::min(right + 60, W - 70), bx1 = bx0 + 40;
    const long beside_bare = roughness(closed, bx0, y0, bx1, y1);
    EXPECT_NEAR(roughness(opened, bx0, y0, bx1, y1), beside_bare, beside_bare / 100);
    // The lift camera is awake while the menu is open and asleep again once it shuts.
    const Entity camera = w.resource<glass::lift::LiftCameras>().cameras[0];
    EXPECT_TRUE(w.get<engine::Camera>(camera)->active);
    w.get_mut<glass::disclosure::Disclosure>(*menu)->open = false;
    ASSERT_TRUE(engine::run_headless(app, 3));
    EXPECT_FALSE(w.get<engine::Camera>(camera)->active);
    SDL_Surface* shut = shoot("menu_shut");
    ASSERT_TRUE(shut);
    EXPECT_EQ(roughness(shut, x0, y0, x1, y1), bare);
    SDL_FreeSurface(closed);
    SDL_FreeSurface(opened);
    SDL_FreeSurface(shut);
}

// An open overlay frosts the whole window through its scrim and stands its panel, sharp-edged,
// on the stage above it.
TEST_F(MenuPicture, AnOpenOverlayFrostsEverythingBehindItsPanel) {
    World& w = app.world();
    striped_pane(w);
    namespace ov = glass::overlay;
    engine::Scene panel;
    panel.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::px(200);
            s.height = ui::Val::px(120);
            s.border_radius = ui::Corners::all(ui::Val::px(26));
        })
        .insert(ov::Panel{})
        .insert(glass::paint::Surface{})
        .insert(glass::dress::Spring{})
        .insert(ui::NodeTransform{});
    auto overlay = engine::spawn_scene(w, glass::overlay_box_scene({.open = false}, ov::backdrop_scene({}, panel)));
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(engine::run_headless(app, 10));
    SDL_Surface* closed = shoot("overlay_closed");
    ASSERT_TRUE(closed);
    w.get_mut<ov::Overlay>(*overlay)->open = true;
    ASSERT_TRUE(engine::run_headless(app, 90));
    SDL_Surface* opened = shoot("overlay_open");
    ASSERT_TRUE(opened);
    // Left of the panel the stripes are frosted; the panel stands in the middle on its own glass.
    const long bare = roughness(closed, 40, 100, 120, 280);
    EXPECT_GT(bare, 0);
    EXPECT_LT(roughness(opened, 40, 100, 120, 280), bare / 6);
    const Rgb middle = at(opened, W / 2, H / 2), middle_bare = at(closed, W / 2, H / 2);
    EXPECT_GT(std::abs(middle.r - middle_bare.r) + std::abs(middle.g - middle_bare.g) +
                  std::abs(middle.b - middle_bare.b),
              30);
    SDL_FreeSurface(closed);
    SDL_FreeSurface(opened);
}

} // namespace
