#pragma once
// Media controls: a one-line player bar (play/pause, position slider, clock, sound). It plays
// nothing: whoever owns the media reads and writes `MediaControls` on the bar's root, and the
// parts follow it; dragging the slider writes the position back.
#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/entities.hpp>

#include <string>

namespace velmor_client::glass::media_controls {

struct MediaControls {
    float position = 0; // seconds
    float length = 0;   // seconds
    bool playing = false;
    bool muted = false;
    bool operator==(const MediaControls&) const = default;
};

// The play/pause icon button.
struct Playing {
    bool operator==(const Playing&) const = default;
};
// The sound icon button.
struct Sounding {
    bool operator==(const Sounding&) const = default;
};
// The clock text: position / length.
struct Clock {
    bool operator==(const Clock&) const = default;
};

// `sound` false keeps the sound button out of the layout (media without sound); it is not stored.
engine::Scene media_controls(float position, float length, bool playing, bool muted, bool sound);

// "m:ss": whole seconds (cut towards zero; negative and not-a-number as 0), minutes not capped.
std::string clock_text(float seconds);

// On the play button and the sound button: flip `playing` / `muted` of the parent's state.
void toggle_playing(engine::World& world, engine::On<engine::ui::Activate>& on);
void toggle_sound(engine::World& world, engine::On<engine::ui::Activate>& on);

inline constexpr const char* show_media_state_system = "media_controls::show_media_state";
inline constexpr const char* seek_from_slider_system = "media_controls::seek_from_slider";

// For each changed MediaControls: the icons, the clock and the slider beneath it follow it.
void show_media_state(engine::World& world);
// For each slider whose value changed: the nearest MediaControls above takes it as its position.
void seek_from_slider(engine::World& world);

} // namespace velmor_client::glass::media_controls
