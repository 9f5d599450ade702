// Buttons on real GL (llvmpipe, SDL_VIDEODRIVER=offscreen): a row of the variants over a coloured
// backdrop, in the light and the dark look, shows a distinct fill for each.
#include "glass/button/button.hpp"
#include "glass/glass_plugin.hpp"
#include "glass/paint/paint_plugin.hpp"
#include "glass/paint/quad.hpp"
#include "theme/dark.hpp"

#include "../window_shot.hpp"

#include <engine/render_plugin/render_plugin.hpp>
#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

using namespace velmor_client;
using engine::Entity;
namespace ui = engine::ui;
namespace button = velmor_client::glass::button;

// Runs a real windowed app and judges its buttons by the pixels it draws. The fixture starts the
// plugins, gives the UI camera a painter and puts a plain coloured camera behind it; the case
// spawns its buttons once and takes a shot in each look. Layout results serve directly as pixel
// coordinates, so the app has to run before a shot is measured. Fills are compared with one
// another and with the sampled backdrop, so no exact colour is expected.
constexpr int W = 640, H = 120;

struct Rgb {
    int r = 0, g = 0, b = 0;
    // Sum of the channel differences, from 0 for equal colours to 765 for black against white.
    // (47, 143, 131) against white gives 208 + 112 + 124 = 444.
    int distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class ButtonPicture : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already set in the environment. This must come before
        // startup, because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowDesc desc;
        desc.title = "buttons";
        desc.width = W;
        desc.height = H;
        desc.resizable = false;
        desc.visible = false;
        app.add_plugin(engine::WindowPlugin{desc});
        app.add_plugin(engine::RenderPlugin{});
        app.add_plugin(engine::UiPlugin{});
        app.add_plugin(glass::GlassPlugin{});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an app that
        // did not start.
        ASSERT_TRUE(app.startup());
        engine::World& w = app.world();
        // The default UI camera is looked up as a resource, so this waits until startup has
        // succeeded.
        w.insert(w.resource<engine::DefaultUiCamera>().entity, glass::paint::Painter{});
        engine::Camera backdrop;
        // The backdrop has to lie under the buttons, hence an order below zero.
        backdrop.order = -1;
        backdrop.projection = engine::Orthographic{};
        // The clear colour alone makes the backdrop; nothing else is spawned for it. The case
        // samples it from the picture, so it may change as long as it stays more than 24 from each
        // covering fill.
        backdrop.clear = engine::ClearColorConfig::custom_color(engine::Color::srgb_hex(0x2F8F83));
        w.spawn(backdrop, engine::Transform::from_translation({0, 0, 100}));
        // The process id keeps runs going on at the same time out of each other's pictures, which
        // TearDown deletes with the directory.
        dir = std::filesystem::temp_directory_path() / ("glass_kit_picture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The look is shared by the whole process and the case ends in dark, so later tests would
        // otherwise start dark.
        theme::DARK.store(0);
        std::filesystem::remove_all(dir);
    }

    // The caller owns the surface and releases it with SDL_FreeSurface.
    SDL_Surface* shoot(const std::string& name) { return velmor_test::shoot_window(app, dir, name); }
    static Rgb pixel(SDL_Surface* s, int x, int y) {
        Uint32 value = 0;
        // Rows are stepped by pitch, since a surface may pad them beyond width times pixel size. x
        // and y must lie inside the picture.
        const auto* at = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        // Copies just the bytes one pixel has into a zeroed value, so no alignment is assumed;
        // SDL_GetRGB then sorts out the channel order from the format.
        std::memcpy(&value, at, s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(value, s->format, &r, &g, &b);
        return {r, g, b};
    }
    // The mean colour of a 5 × 5 patch.
    static Rgb patch(SDL_Surface* s, int cx, int cy) {
        int r = 0, g = 0, b = 0;
        // Reaches two pixels each way, so the centre must be at least two pixels inside the
        // picture.
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                const Rgb c = pixel(s, x, y);
                r += c.r, g += c.g, b += c.b;
            }
        // Whole-number division drops the fraction: a sum of 1199 gives 47, not 48. The thresholds
        // are wide enough for that.
        return {r / 25, g / 25, b / 25};
    }

    engine::App app;
    std::filesystem::path dir;
};

TEST_F(ButtonPicture, EachVariantHasItsOwnFillInBothLooks) {
    engine::World& w = app.world();
    // The row fills the window, and its 24 px padding keeps the buttons off the corner where the
    // backdrop is sampled.
    const Entity row = w.spawn(ui::UiNode{}, ui::Style{.width = ui::Val::percent(100),
                                                       .height = ui::Val::percent(100),
                                                       .padding = ui::Edges::px(24),
                                                       .column_gap = ui::Val::px(16),
                                                       .align_items = ui::Align::Center});
    struct Sample {
        const char* label;
        std::uint8_t variant;
        bool disabled;
    };
    // The last sample repeats PRIMARY, so disabling alone must change the fill. This order is
    // shared by buttons and fills, which are matched by index below.
    const Sample samples[] = {{"Primary", button::PRIMARY, false},
                              {"Secondary", button::SECONDARY, false},
                              {"Quiet", button::QUIET, false},
                              {"Danger", button::DANGER, false},
                              {"Disabled", button::PRIMARY, true}};
    std::vector<Entity> buttons;
    for (const Sample& s : samples) {
        auto b = engine::spawn_scene(w, button::button_with_label({s.label, 1, s.variant}), row);
        ASSERT_TRUE(b);
        if (s.disabled) w.insert(*b, ui::Disabled{});
        buttons.push_back(*b);
    }
    for (const bool dark : {false, true}) {
        // The same entities are kept for both looks, so the buttons must follow a change of look
        // after they were spawned.
        theme::DARK.store(dark ? 1 : 0);
        ASSERT_TRUE(engine::run_headless(app, 90));
        SDL_Surface* picture = shoot(dark ? "buttons_dark" : "buttons_light");
        ASSERT_TRUE(picture);
        // Covers pixels 4 to 8 both ways, inside the row's padding.
        const Rgb backdrop = patch(picture, 6, 6);
        std::vector<Rgb> fills;
        for (Entity b : buttons) {
            const ui::Node* n = ui::node_of(w, b);
            ASSERT_TRUE(n);
            EXPECT_NEAR(n->computed.size.y, 44, 0.5f);
            // In the left padding, clear of the label and the rim.
            fills.push_back(
                patch(picture, int(n->computed.position.x + 11), int(n->computed.position.y + n->computed.size.y / 2)));
        }
        const char* look = dark ? "dark" : "light";
        // Starting j after i compares each pair once: five samples make ten pairs per look.
        for (std::size_t i = 0; i < fills.size(); ++i)
            for (std::size_t j = i + 1; j < fills.size(); ++j)
                EXPECT_GT(fills[i].distance(fills[j]), 24)
                    << look << ": " << samples[i].label << " and " << samples[j].label;
        // The quiet button has no fill at rest, only its ink; every other one covers the backdrop.
        for (std::size_t i = 0; i < fills.size(); ++i) {
            // 8 leaves room for small drawing differences, while a covering fill must differ by
            // more than 24. A disabled quiet button would count as covering.
            if (samples[i].variant == button::QUIET && !samples[i].disabled)
                EXPECT_LT(fills[i].distance(backdrop), 8) << look;
            else EXPECT_GT(fills[i].distance(backdrop), 24) << look << ": " << samples[i].label;
        }
        // Labels are drawn: across the middle of each button some pixel stands far from its fill,
        // and the danger button's ink is red.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const ui::Node* n = ui::node_of(w, buttons[i]);
            const int y = int(n->computed.position.y + n->computed.size.y / 2);
            // -255 is the lowest value red minus green can take, so the first pixel scanned always
            // replaces it.
            int far = 0, red = -255;
            for (int x = int(n->computed.position.x + 20); x < int(n->computed.position.x + n->computed.size.x - 20);
                 ++x) {
                const Rgb c = pixel(picture, x, y);
                far = std::max(far, c.distance(fills[i]));
                // Red minus green tells red ink from merely bright ink: white gives 0 and the
                // backdrop 47 - 143 = -96.
                red = std::max(red, c.r - c.g);
            }
            EXPECT_GT(far, 90) << look << ": " << samples[i].label;
            if (samples[i].variant == button::DANGER) EXPECT_GT(red, 60) << look;
        }
        SDL_FreeSurface(picture);
    }
}

} // namespace
