// The glass painter in a whole app on real GL (llvmpipe, SDL_VIDEODRIVER=offscreen): UI nodes with
// a Surface are painted as glass over what the cameras drew, in both looks; without glass to show,
// the picture is untouched; a shader that does not compile costs the glass, not the program.
#include "glass/dress/recipes.hpp"
#include "glass/paint/gather.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "theme/palette.hpp"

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

using namespace velmor_client;
using namespace velmor_client::glass::paint;
using engine::Entity;
namespace ui = engine::ui;

constexpr int W = 360, H = 240;

// Channels are ints rather than bytes, so differences can go negative and sums can pass 255. The
// defaulted equality is what lets the tests compare whole pixels.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

engine::WindowDesc hidden_window() {
    // The last argument 0 keeps a driver already chosen in the environment. The variable has to be
    // set before SDL starts its video, which holds because this runs while the window plugin's
    // argument is being built.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowDesc desc;
    desc.title = "glass";
    desc.width = W;
    desc.height = H;
    desc.resizable = false;
    desc.visible = false;
    return desc;
}

ui::Style box(float left, float top, float width, float height, float radius) {
    ui::Style s;
    s.position = ui::Position::Absolute;
    s.left = ui::Val::px(left);
    s.top = ui::Val::px(top);
    s.width = ui::Val::px(width);
    s.height = ui::Val::px(height);
    s.border_radius = ui::Corners::all(ui::Val::px(radius));
    return s;
}

Surface surface_of(const glass::dress::LookLayers& layers, float opacity = 1) {
    return Surface{{layers.begin(), layers.end()}, opacity};
}

// Each test gets its own app and picture directory. A test calls start() first, checks that it did
// not fail, and only then adds nodes and takes shots.
class PaintedApp : public ::testing::Test {
protected:
    void start(std::optional<std::string> shader = std::nullopt) {
        app.add_plugin(engine::WindowPlugin{hidden_window()});
        app.add_plugin(engine::RenderPlugin{});
        app.add_plugin(engine::UiPlugin{});
        app.add_plugin(PaintPlugin{std::move(shader)});
        // A fatal assertion in a helper returns from the helper alone, so the tests check
        // HasFatalFailure() after calling start(). On failure there is no backdrop and `dir` stays
        // empty.
        ASSERT_TRUE(app.startup());
        app.world().insert(app.world().resource<engine::DefaultUiCamera>().entity, Painter{});
        backdrop();
        // The process id and the test's name keep runs side by side, and tests within one run,
        // from writing over each other's pictures.
        dir =
            std::filesystem::temp_directory_path() / ("glass_paint_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // `dir` is still empty when start() gave up early, and then there is nothing to remove.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Bright diagonal bars over a dark ground, one unit a pixel, y up.
    void backdrop() {
        engine::World& w = app.world();
        engine::Camera camera;
        camera.order = -1;
        camera.projection = engine::Orthographic{};
        camera.clear = engine::ClearColorConfig::custom_color(engine::Color::srgb_hex(0x202830));
        w.spawn(camera, engine::Transform::from_translation({0, 0, 100}));
        auto& meshes = w.resource_mut<engine::Assets<engine::MeshData>>();
        auto& materials = w.resource_mut<engine::Assets<engine::StandardMaterial>>();
        // One mesh serves all the bars. At 600 long and tilted by half a radian it still spans
        // about 526 pixels vertically, well over the window's 240.
        const auto bar = meshes.add(engine::cuboid({24, 600, 1}));
        const unsigned colours[] = {0xE8443A, 0xF2C230, 0x3AB0E8, 0x62D06A};
        // Centres run from -220 to 220 in steps of 40. A tilted bar is about 27 pixels wide along
        // a row, which leaves some 13 of dark ground before the next: the sharp edges that
        // roughness() counts.
        for (int i = 0; i < 12; ++i) {
            engine::Transform t = engine::Transform::from_translation({-220.0f + i * 40.0f, 0, 0});
            t.rotation = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
            w.spawn(engine::Mesh3d{bar},
                    engine::StandardMaterial3d{materials.add({engine::Color::srgb_hex(colours[i % 4])})}, t);
        }
    }

    // Without a parent the node is a root and its box is measured from the window; with one, from
    // the parent's box.
    Entity node(ui::Style style, Surface surface, Entity parent = {}) {
        const Entity e = app.world().spawn(ui::UiNode{}, std::move(style), std::move(surface));
        if (parent) app.world().set_parent(e, parent);
        return e;
    }

    // The caller owns the returned surface and frees it; the tests check it for null before
    // reading pixels.
    SDL_Surface* shoot(const std::string& name) { return velmor_test::shoot_window(app, dir, name); }
    // There is no bounds check, so x and y must lie inside the picture, with y counted down from
    // the top row.
    static Rgb at(SDL_Surface* s, int x, int y) {
        Uint32 pixel = 0;
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        // Copying just the format's bytes per pixel works for three-byte formats and unaligned
        // addresses; the bytes not copied stay zero.
        std::memcpy(&pixel, row, s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return {r, g, b};
    }
    // How much neighbouring pixels along a row differ: high over sharp bars, low over frost.
    static int roughness(SDL_Surface* s, int x0, int x1, int y) {
        // Pixel x1 is read as well, so x1 must be below the width. A step from (10, 20, 30) to
        // (15, 20, 25) adds 10; an even row gives 0.
        int sum = 0;
        for (int x = x0; x < x1; ++x) {
            const Rgb a = at(s, x, y), b = at(s, x + 1, y);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
        return sum;
    }

    engine::App app;
    std::filesystem::path dir;
};

TEST_F(PaintedApp, ANodeWithASurfaceIsFrostedGlassInBothLooks) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SDL_Surface* bare = shoot("bare");
    ASSERT_TRUE(bare);
    for (const bool dark : {false, true}) {
        const theme::Palette& p = theme::palette_of(dark);
        const auto sheet = glass::dress::sheet_look(p, 2, false);
        const Entity panel = node(box(60, 40, 240, 160, 24), surface_of(sheet.layers, sheet.opacity));
        const auto control = glass::dress::control_stack(p, p.control_tint, glass::dress::soft_glint(1), 1);
        // Inside the panel at (60, 40) this control lands at (90, 140) in the window, clear of
        // rows 60 and 70 sampled below.
        node(box(30, 100, 120, 36, 18), surface_of(control), panel);
        SDL_Surface* glass = shoot(dark ? "sheet_dark" : "sheet_light");
        ASSERT_TRUE(glass);
        const std::string look = dark ? "dark" : "light";
        // Inside the sheet the bars are blurred away; outside they stay as sharp as before.
        EXPECT_LT(roughness(glass, 90, 270, 70), roughness(bare, 90, 270, 70) / 4) << look;
        // This stretch lies left of the sheet's edge at 60 and above its top at 40, so the sum
        // must match exactly.
        EXPECT_EQ(roughness(glass, 5, 40, 20), roughness(bare, 5, 40, 20)) << look;
        // The light look brightens what lies behind, the dark one dims it.
        const Rgb in = at(glass, 180, 60), behind = at(bare, 180, 60);
        // Sums run from 0 to 765. The dark look is judged against the bare pixel, the light one
        // against a fixed 400.
        const int lightness = in.r + in.g + in.b, under = behind.r + behind.g + behind.b;
        if (dark) EXPECT_LT(lightness, under) << look;
        else EXPECT_GT(lightness, 400) << look;
        // The far shadow darkens below the sheet.
        const Rgb below = at(glass, 180, 212), bare_below = at(bare, 180, 212);
        // The sample sits 12 pixels below the sheet's bottom edge at 200. Equality passes, as a
        // black pixel cannot get darker.
        EXPECT_LE(below.r + below.g + below.b, bare_below.r + bare_below.g + bare_below.b) << look;
        SDL_FreeSurface(glass);
        // The second look must start without the first one's sheet, or it would be painted over
        // it.
        app.world().despawn(panel);
    }
    SDL_FreeSurface(bare);
}

// Glass nobody can see costs nothing: with a painter but no visible glass, the picture is exactly
// what the cameras drew.
TEST_F(PaintedApp, WithoutVisibleGlassThePictureIsUntouched) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    SDL_Surface* bare = shoot("untouched_bare");
    ASSERT_TRUE(bare);
    const auto sheet = glass::dress::sheet_look(theme::LIGHT_PALETTE, 1, false);
    // At opacity 0 the node is still gathered, so this covers the skipping of its quads rather
    // than an empty list.
    node(box(60, 40, 240, 160, 24), surface_of(sheet.layers, 0));
    SDL_Surface* hidden = shoot("untouched_hidden");
    ASSERT_TRUE(hidden);
    // Samples 35 rows of 72 pixels, and stops at the first that differs.
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 5) ASSERT_EQ(at(hidden, x, y), at(bare, x, y)) << x << "," << y;
    SDL_FreeSurface(bare);
    SDL_FreeSurface(hidden);
}

TEST_F(PaintedApp, AShaderThatDoesNotCompileLeavesNoGlassAndTheProgramRuns) {
    ::testing::internal::CaptureStderr();
    // Capturing starts before this call so that the message is caught whether it is printed at
    // startup or at the first painted frame.
    start("#version 330 core\nvoid main() { not a shader }\n");
    ASSERT_FALSE(HasFatalFailure());
    const auto sheet = glass::dress::sheet_look(theme::LIGHT_PALETTE, 1, false);
    node(box(60, 40, 240, 160, 24), surface_of(sheet.layers));
    SDL_Surface* first = shoot("broken_first");
    SDL_Surface* later = shoot("broken_later");
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(first && later);
    // rfind with position 0 tests for a prefix. The compiler's own words after it vary by driver
    // and are left open.
    EXPECT_EQ(said.rfind("The glass shader does not compile, so panels are drawn without glass: ", 0), 0u) << said;
    // Exactly one line after two shots: the failure is reported once, not on every frame.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The bars show through where the sheet would be, as sharp as anywhere.
    EXPECT_GT(roughness(later, 90, 270, 70), 200);
    for (int x = 0; x < W; x += 9) EXPECT_EQ(at(first, x, 70), at(later, x, 70)) << x;
    SDL_FreeSurface(first);
    SDL_FreeSurface(later);
}

} // namespace
