// The theme plugin in a headless app: the desktop's appearance decides the look until it is pinned,
// and the clear colour follows every change of the choice in the same frame.
#include "theme/palette.hpp"
#include "theme/theme_plugin.hpp"

#include "glass/paint/painted_camera.hpp"
#include "glass/paint/quad.hpp"

#include <engine/ui_plugin/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace velmor_client::theme;
namespace glass = velmor_client::glass;

struct Frame {
    std::optional<Appearance> desktop;  // what the desktop says before this frame, when it changes
    bool flip = false;                  // the shell's light/dark action before this frame
    std::uint8_t dark;                  // DARK after the frame
};

struct Case {
    const char* what;
    ThemeChoice start;
    std::vector<Frame> frames;
};

TEST(ThemePlugin, TheLookFollowsTheDesktopUntilPinnedAndTheClearColourFollowsTheLook) {
    const Case cases[] = {
        {"a dark desktop on the first frame", {0, false}, {{Appearance::Dark, false, 1}, {{}, false, 1}}},
        {"no answer is light", {0, false}, {{Appearance::Unknown, false, 0}}},
        {"later changes are followed",
         {0, false},
         {{Appearance::Light, false, 0}, {Appearance::Dark, false, 1}, {Appearance::Light, false, 0}}},
        {"--theme dark pins it", {1, true}, {{Appearance::Light, false, 1}, {Appearance::Light, false, 1}}},
        {"--theme light pins it", {0, true}, {{Appearance::Dark, false, 0}}},
        {"after the action the desktop is no longer followed",
         {0, false},
         {{Appearance::Dark, false, 1}, {{}, true, 0}, {Appearance::Light, false, 0}, {Appearance::Dark, false, 0}}},
    };
    for (const auto& c : cases) {
        engine::App app;
        DARK = c.start.dark;
        app.insert_resource(c.start);
        app.add_plugin(ThemePlugin{});
        // The desktop as this test says, in place of the portal.
        AppearanceWatch watch{std::make_shared<std::atomic<Appearance>>(Appearance::Unknown),
                              std::make_shared<std::atomic<bool>>(true)};
        app.insert_resource(WindowAppearance{watch});
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            const std::string where = std::string(c.what) + ", frame " + std::to_string(i);
            if (f.desktop) watch.cell->store(*f.desktop);
            if (f.flip) {
                ThemeChoice& choice = app.world().resource_mut<ThemeChoice>();
                choose(choice, choice.dark ? 0 : 1, true);
            }
            ASSERT_TRUE(app.update_by(1.0 / 60)) << where;
            EXPECT_EQ(DARK.load(), f.dark) << where;
            EXPECT_EQ(app.world().resource<ThemeChoice>().dark, f.dark) << where;
            EXPECT_EQ(app.world().resource<engine::ClearColor>(), clear_color_of(f.dark != 0)) << where;
        }
    }
    DARK = 0;
}

// The UI's default camera gets the glass painter at start-up, once.
TEST(ThemePlugin, TheDefaultUiCameraPaintsGlass) {
    engine::App app;
    app.add_plugin(engine::UiPlugin{});
    app.insert_resource(ThemeChoice{});
    app.add_plugin(ThemePlugin{});
    ASSERT_TRUE(engine::run_headless(app, 3));
    std::vector<glass::paint::PaintedCamera> painted;
    app.world().query<const glass::paint::Painter, const glass::paint::PaintedCamera>().each(
        [&](const glass::paint::Painter&, const glass::paint::PaintedCamera& camera) { painted.push_back(camera); });
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].camera, app.world().resource<engine::ui::UiTree>().default_camera());
}

TEST(ThemePlugin, ClearColoursAreTheLooksOwn) {
    EXPECT_EQ(clear_color_of(false).color, engine::Color::srgb_hex(0xF4F4F5));
    EXPECT_EQ(clear_color_of(true).color, engine::Color::srgb_hex(0x141833));
}

}  // namespace
