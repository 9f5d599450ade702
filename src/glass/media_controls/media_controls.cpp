/*
 * Builds a row of media controls and keeps it in step with the MediaControls state on its root.
 * The buttons flip flags in that state, and seek_from_slider copies a moved slider's value into
 * its position. In the other direction, show_media_state reacts to a changed state by writing the
 * icons, the clock text and the slider. Both directions write position and slider value just on a
 * difference, so the exchange settles instead of going round each frame.
 */
#include "glass/media_controls/media_controls.hpp"

#include "glass/button/button.hpp"
#include "glass/dress/colour.hpp"
#include "glass/icon_button/icon_button.hpp"
#include "glass/scenes/text.hpp"
#include "glass/slider/slider.hpp"
#include "theme/palette.hpp"

#include <engine/ecs.hpp>

#include <cmath>
#include <cstdio>

namespace velmor_client::glass::media_controls {

using engine::Entity;
using engine::Scene;
using engine::World;
namespace ui = engine::ui;

namespace {

// The slider's range end: at least 1, so that empty media still has a track (not a number: 1).
float top_of(float length) { return length >= 1 ? length : 1; }

// Where the slider stands: the position, never past the end (not a number: the end).
float value_of(float position, float top) { return position <= top ? position : top; }

// Looks no further than the direct parent, so the buttons must stay immediate children of the root
// that holds MediaControls; anywhere else a press does nothing.
template <auto Flag> void toggle(World& world, Entity button) {
    const Entity parent = world.parent(button);
    if (!parent) return;
    if (MediaControls* state = world.get_mut<MediaControls>(parent)) state->*Flag = !(state->*Flag);
}

} // namespace

// Drops the fraction and does not roll minutes over into hours: 125.9 gives "2:05" and 3725 gives
// "62:05". Negative, infinite and not-a-number input gives "0:00".
std::string clock_text(float seconds) {
    const long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(seconds) : 0;
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld", whole / 60, whole % 60);
    return out;
}

void toggle_playing(World& world, engine::On<ui::Activate>& on) { toggle<&MediaControls::playing>(world, on.target()); }
void toggle_sound(World& world, engine::On<ui::Activate>& on) { toggle<&MediaControls::muted>(world, on.target()); }

Scene media_controls(float position, float length, bool playing, bool muted, bool sound) {
    const theme::Palette& p = theme::palette();
    // The starting icon is "play" whatever `playing` says; show_media_state sets the right one
    // when it sees the new MediaControls, and fills the empty clock likewise.
    Scene play = button::button("play", 0, button::QUIET);
    play.insert(Playing{}).observe<ui::Activate>(toggle_playing);

    Scene seek;
    seek.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.flex_grow = 1;
            s.flex_basis = ui::Val::px(0);
            s.min_width = ui::Val::px(80);
            s.flex_direction = ui::FlexDirection::Column;
        })
        .child(slider::slider(position, 0, top_of(length), 0.01f));

    Scene clock = resolve_template_scene(text_record({}, 400, 11.2f, dress::soft_ink(p.ink, p.ink_muted)));
    clock.patch<ui::Style>([](ui::Style& s) { s.flex_shrink = 0; }).insert(Clock{});

    Scene volume = button::button("volume-2", 0, button::QUIET);
    // Without sound the button is still spawned but takes no room in the row.
    volume.patch<ui::Style>([sound](ui::Style& s) { s.display = sound ? ui::Display::Flex : ui::Display::None; })
        .insert(Sounding{})
        .observe<ui::Activate>(toggle_sound);

    Scene root;
    root.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::percent(100);
            s.column_gap = ui::Val::px(10.4f);
            s.align_items = ui::Align::Center;
        })
        .insert(MediaControls{position, length, playing, muted});
    return root.child(std::move(play)).child(std::move(seek)).child(std::move(clock)).child(std::move(volume));
}

void show_media_state(World& world) {
    // Copied out first, as the loop below writes to components of other entities.
    std::vector<std::pair<Entity, MediaControls>> changed;
    world.query<const MediaControls>().changed<MediaControls>().each(
        [&](Entity e, const MediaControls& m) { changed.emplace_back(e, m); });
    for (const auto& [root, m] : changed) {
        const float top = top_of(m.length);
        const float value = value_of(m.position, top);
        const std::string clock = clock_text(m.position) + " / " + clock_text(m.length);
        for (const Entity d : world.descendants(root)) {
            const bool playing = world.has<Playing>(d), sounding = world.has<Sounding>(d);
            // Exactly one of the two markers must be present, since the marker decides which flag
            // picks the icon. The changed IconButton is then turned into a glyph by
            // draw_icon_buttons.
            if (playing != sounding && world.has<icon_button::IconButton>(d)) {
                const char* icon = playing ? (m.playing ? "pause" : "play") : (m.muted ? "volume-x" : "volume-2");
                world.get_mut<icon_button::IconButton>(d)->icon = icon;
            }
            if (world.has<Clock>(d) && world.has<ui::TextBlock>(d)) world.get_mut<ui::TextBlock>(d)->text = clock;
            if (const ui::Slider* s = world.get<ui::Slider>(d); s && !(s->value == value && s->end == top)) {
                // Runs later from the queue, so the slider is looked up again in case it is gone
                // by then.
                world.queue([d, value, top](World& w) {
                    if (ui::Slider* slider = w.get_mut<ui::Slider>(d)) {
                        slider->value = value;
                        slider->start = 0;
                        slider->end = top;
                    }
                });
            }
        }
    }
}

void seek_from_slider(World& world) {
    std::vector<std::pair<Entity, float>> moved;
    world.query<const ui::Slider>().changed<ui::Slider>().each(
        [&](Entity e, const ui::Slider& s) { moved.emplace_back(e, s.value); });
    for (const auto& [slider, value] : moved) {
        // Climbs to the nearest MediaControls, as the slider sits deeper than the root's direct
        // children; a slider outside media controls is passed over.
        for (Entity at = world.parent(slider); at; at = world.parent(at)) {
            const MediaControls* m = world.get<MediaControls>(at);
            if (!m) continue;
            // This also pulls an overlong position back: 90 in a length of 60 sets the slider to
            // 60, which then comes back here as the position.
            if (m->position != value) world.get_mut<MediaControls>(at)->position = value;
            break;
        }
    }
}

} // namespace velmor_client::glass::media_controls
