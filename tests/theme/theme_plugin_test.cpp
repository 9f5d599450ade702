// The theme plugin in a headless app: the desktop's appearance decides the look until it is pinned,
// and the clear colour follows every change of the choice in the same frame.
#include "theme/palette.hpp"
#include "theme/theme_plugin.hpp"

#include "theme/hairline.hpp"
#include "theme/pulse.hpp"

#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace velmor_client::theme;

struct Frame {
    std::optional<Appearance> desktop; // what the desktop says before this frame, when it changes
    bool flip = false;                 // the shell's light/dark action before this frame
    std::uint8_t dark;                 // DARK after the frame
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

// Hairlines take the look's colour when the choice changes, and only then.
TEST(ThemePlugin, HairlinesFollowTheChoice) {
    engine::App app;
    DARK = 0;
    app.insert_resource(ThemeChoice{});
    app.add_plugin(ThemePlugin{});
    const engine::ui::Color own{1, 0, 0, 1};
    const engine::Entity early = app.world().spawn(Hairline{}, engine::ui::BorderColor{own});
    const auto border = [&](engine::Entity e) { return app.world().get<engine::ui::BorderColor>(e)->color; };
    ASSERT_TRUE(app.update_by(0.1));
    EXPECT_EQ(border(early), hairline_color(false));
    const engine::Entity late = app.world().spawn(Hairline{}, engine::ui::BorderColor{own});
    ASSERT_TRUE(app.update_by(0.1));
    EXPECT_EQ(border(late), own) << "spawned after the change: its own colour";
    ThemeChoice& choice = app.world().resource_mut<ThemeChoice>();
    choose(choice, 1, true);
    ASSERT_TRUE(app.update_by(0.1));
    EXPECT_EQ(border(early), hairline_color(true));
    EXPECT_EQ(border(late), hairline_color(true));
    DARK = 0;
}

// A pulsing node's box shadow is one glow of its colour, breathing, at its spread and blur.
TEST(ThemePlugin, PulsesBreathe) {
    engine::App app;
    app.add_plugin(ThemePlugin{});
    const engine::Entity glow = app.world().spawn(Pulse{{0.2f, 0.4f, 1, 0.3f}, 0.8f, 3, 12});
    std::vector<float> alphas;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(app.update_by(0.1));
        const auto* shadows = app.world().get<engine::ui::BoxShadows>(glow);
        ASSERT_TRUE(shadows);
        ASSERT_EQ(shadows->list.size(), 1u);
        const engine::ui::BoxShadow& s = shadows->list[0];
        EXPECT_EQ(s.spread, engine::ui::Val::px(3));
        EXPECT_EQ(s.blur, engine::ui::Val::px(12));
        EXPECT_EQ(s.x_offset, engine::ui::Val::px(0));
        EXPECT_EQ(s.color.b, 1);
        EXPECT_EQ(s.color.a, pulse_alpha(0.8f, app.world().resource<engine::Time>().elapsed_seconds, glow.index));
        alphas.push_back(s.color.a);
    }
    // Three seconds hold a whole breath.
    EXPECT_NEAR(*std::min_element(alphas.begin(), alphas.end()), 0.55f * 0.8f, 0.02f);
    EXPECT_NEAR(*std::max_element(alphas.begin(), alphas.end()), 0.8f, 0.02f);
}

TEST(ThemePlugin, ClearColoursAreTheLooksOwn) {
    EXPECT_EQ(clear_color_of(false).color, engine::Color::srgb_hex(0xF4F4F5));
    EXPECT_EQ(clear_color_of(true).color, engine::Color::srgb_hex(0x141833));
}

} // namespace
