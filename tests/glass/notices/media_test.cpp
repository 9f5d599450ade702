// Media controls: the bar's parts follow its state, its buttons flip it, the slider seeks it.
#include "app_rig.hpp"
#include "rig.hpp"

#include "glass/icon_button/icon_button.hpp"
#include "glass/media_controls/media_controls.hpp"
#include "glass/slider/slider.hpp"

#include <cmath>

namespace glass = velmor_client::glass;
namespace media = glass::media_controls;
using namespace notices_test;

namespace {

// Fixture whose build() spawns one bar and keeps handles to its parts by child index: 0 play, 1
// the box around the slider, 2 clock, 3 sound. The slider is one level deeper than the others.
// Calling build() again points the handles at the new bar; the earlier one stays in the world.
struct Media : Rig {
    Entity bar, play, seek, clock, sound;
    Entity build(float position, float length, bool playing = false, bool muted = false, bool with_sound = true) {
        bar = spawn(media::media_controls(position, length, playing, muted, with_sound));
        play = child(bar, 0);
        seek = child(child(bar, 1), 0);
        clock = child(bar, 2);
        sound = child(bar, 3);
        return bar;
    }
    // A change to the state reaches the icons, clock and slider only when this has run, so the
    // tests call it between changing the state and reading the parts.
    void show() { run(media::show_media_state); }
    media::MediaControls& state() { return *w.get_mut<media::MediaControls>(bar); }
    const ui::Slider& slider() { return *w.get<ui::Slider>(seek); }
    std::string icon(Entity button) { return w.get<glass::icon_button::IconButton>(button)->icon; }
};

TEST(ClockText, MinutesAndPaddedSeconds) {
    // Seconds are cut, not rounded, so 65.9 reads 1:05. Minutes never carry into hours: 36000 / 60
    // gives 600:00. Negative and NaN times read as zero.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0, "0:00"},     {65.9f, "1:05"}, {130.7f, "2:10"},        {3599.9f, "59:59"},
                 {3600, "60:00"}, {-4, "0:00"},    {std::nanf(""), "0:00"}, {36000, "600:00"}};
    for (const auto& c : cases) EXPECT_EQ(media::clock_text(c.seconds), c.text) << c.seconds;
}

TEST_F(Media, TheBarIsPlayButtonSliderClockAndSoundInThatOrder) {
    // The last argument leaves out the sound button, yet the bar still has four children: the
    // button is built and hidden, so the child indexes hold either way.
    build(3, 10, false, false, false);
    EXPECT_EQ(style(bar).width, ui::Val::percent(100));
    EXPECT_EQ(style(bar).column_gap, ui::Val::px(10.4f));
    EXPECT_EQ(style(bar).align_items, ui::Align::Center);
    ASSERT_EQ(w.children(bar).size(), 4u);
    EXPECT_TRUE(w.has<media::Playing>(play));
    EXPECT_EQ(icon(play), "play");
    EXPECT_EQ(style(play).min_height, ui::Val::px(36)) << "size row 0";
    EXPECT_EQ(style(child(bar, 1)).min_width, ui::Val::px(80));
    EXPECT_EQ(style(child(bar, 1)).flex_grow, 1);
    EXPECT_TRUE(w.has<glass::slider::Slider>(seek));
    EXPECT_EQ(slider().step, 0.01f);
    EXPECT_TRUE(w.has<media::Clock>(clock));
    // The clock is built empty and gets its text from show_media_state, which has not run here.
    EXPECT_EQ(text(clock), "");
    EXPECT_EQ(w.get<ui::TextBlock>(clock)->font.size, 11.2f);
    EXPECT_EQ(w.get<ui::TextBlock>(clock)->font.line_height, engine::text::LineHeight::px(15));
    EXPECT_EQ(style(clock).flex_shrink, 0);
    EXPECT_TRUE(w.has<media::Sounding>(sound));
    EXPECT_FALSE(shown(sound)) << "built without sound";
    EXPECT_EQ(icon(sound), "volume-2");
}

TEST_F(Media, ClockAndSliderFollowTheState) {
    const float nan = std::nanf("");
    // The slider's end is the length but at least 1, so a length of 0.2 still gives a range of 0
    // to 1. The value is capped at that end and not raised to the start: 500 of 100 gives 100,
    // while the clock still reads 8:20. A NaN position lands on the end.
    const struct {
        float position, length;
        const char* clock;
        float value, end;
    } cases[] = {
        {0, 0, "0:00 / 0:00", 0, 1},          {130.7f, 3599.9f, "2:10 / 59:59", 130.7f, 3599.9f},
        {-5, 100, "0:00 / 1:40", -5, 100}, // the slider gets the position as it stands
        {500, 100, "8:20 / 1:40", 100, 100},  {nan, nan, "0:00 / 0:00", 1, 1},
        {0.5f, 0.2f, "0:00 / 0:00", 0.5f, 1},
    };
    for (const auto& c : cases) {
        build(7, 50);
        // Showing 7 of 50 first means the second show() has to notice the change; a bar that was
        // filled in only once would keep the old numbers.
        show();
        state().position = c.position;
        state().length = c.length;
        show();
        const std::string what = std::to_string(c.position) + " of " + std::to_string(c.length);
        EXPECT_EQ(text(clock), c.clock) << what;
        EXPECT_EQ(slider().value, c.value) << what;
        EXPECT_EQ(slider().start, 0) << what;
        EXPECT_EQ(slider().end, c.end) << what;
    }
}

TEST_F(Media, ButtonsFlipTheirFlagAndTheIconsFollowEvenWhenHidden) {
    build(10, 60, false, false, false);
    show();
    for (const bool expected : {true, false}) {
        // click() lays out the page and flushes the queued commands, so the flag can be read at
        // once. The icon waits for show().
        click(play);
        EXPECT_EQ(state().playing, expected);
        show();
        EXPECT_EQ(icon(play), expected ? "pause" : "play");
        EXPECT_EQ(text(clock), "0:10 / 1:00");
    }
    // Not laid out, so not clickable: the owner mutes it, and the icon still follows.
    state().muted = true;
    show();
    EXPECT_EQ(icon(sound), "volume-x");
    EXPECT_EQ(icon(play), "play");
}

TEST_F(Media, TheSoundButtonMutesAndUnmutes) {
    build(0, 60);
    show();
    click(sound);
    EXPECT_TRUE(state().muted);
    // The two buttons share one state component, so muting must leave the playing flag alone.
    EXPECT_FALSE(state().playing);
    show();
    EXPECT_EQ(icon(sound), "volume-x");
    click(sound);
    EXPECT_FALSE(state().muted);
}

// What changed since the probe last ran: bars' states and sliders.
struct Changes {
    // Each probe inserts a fresh pair of counts, so the numbers cover one interval and do not add
    // up.
    int bars = 0, sliders = 0;
};
// Run through Rig::run, so "changed" means since the probe's own last run. Its first run also sees
// what was just spawned.
void probe(World& w) {
    Changes seen;
    w.query<const media::MediaControls>().changed<media::MediaControls>().each(
        [&](Entity, const media::MediaControls&) { ++seen.bars; });
    w.query<const ui::Slider>().changed<ui::Slider>().each([&](Entity, const ui::Slider&) { ++seen.sliders; });
    w.insert_resource(seen);
}

TEST_F(Media, DraggingTheSliderSeeksAndNothingLoops) {
    build(0, 120);
    show();
    run(media::seek_from_slider);
    // Uses up the changes made by spawning and the first show.
    run(probe);
    // Stands in for a drag by writing the value directly, with no pointer events.
    w.get_mut<ui::Slider>(seek)->value = 42.5f;
    run(media::seek_from_slider);
    EXPECT_EQ(state().position, 42.5f);
    show();
    EXPECT_EQ(text(clock), "0:42 / 2:00");
    EXPECT_EQ(slider().value, 42.5f);
    // Uses up the changes of the seek itself, so the last probe counts only what the two systems
    // write after they agree.
    run(probe);
    // The value written back matches: neither system writes again.
    run(media::seek_from_slider);
    show();
    run(probe);
    EXPECT_EQ(w.resource<Changes>().bars, 0);
    EXPECT_EQ(w.resource<Changes>().sliders, 0);
}

TEST_F(Media, ASliderOutsideABarSeeksNothing) {
    build(5, 60);
    // Spawned under the page, beside the bar. If its value of 8 were taken for a seek, the bar
    // would leave position 5.
    const Entity lone = spawn(glass::slider::slider(3, 0, 10, 1));
    w.get_mut<ui::Slider>(lone)->value = 8;
    run(media::seek_from_slider);
    EXPECT_EQ(state().position, 5);
}

using MediaInTheKit = AppRig;

TEST_F(MediaInTheKit, ThePluginKeepsTheBarInStepEveryFrame) {
    engine::World& w = world();
    const Entity bar = *engine::spawn_scene(w, media::media_controls(65.9f, 3600, false, false, true));
    // The systems are not run by hand here: the frame alone has to fill in the clock.
    frame();
    const Entity play = w.children(bar)[0], clock = w.children(bar)[2];
    EXPECT_EQ(w.get<ui::TextBlock>(clock)->text, "1:05 / 60:00");
    click(play);
    frame();
    EXPECT_TRUE(w.get<media::MediaControls>(bar)->playing);
    EXPECT_EQ(w.get<glass::icon_button::IconButton>(play)->icon, "pause");
    // Keyboard activation works the same.
    ui::set_focus(w, play, ui::FocusCause::Keyboard);
    key("Return");
    EXPECT_FALSE(w.get<media::MediaControls>(bar)->playing);
}

} // namespace
