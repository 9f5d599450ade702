// The theme plugin in a headless app: the desktop's appearance decides the look until it is pinned,
// and the clear colour follows every change of the choice in the same frame.
#include "theme/palette.hpp"
#include "theme/theme_plugin.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace velmor_client::theme;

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

TEST(ThemePlugin, ClearColoursAreTheLooksOwn) {
    EXPECT_EQ(clear_color_of(false).color, engine::Color::srgb_hex(0xF4F4F5));
    EXPECT_EQ(clear_color_of(true).color, engine::Color::srgb_hex(0x141833));
}

}  // namespace
