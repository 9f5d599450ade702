#pragma once
// The busy indicator: a ring whose painted arc turns once every 0.7 s, the same phase for all.
#include <engine/ecs/scene.hpp>

namespace velmor_client::glass::spinner {

// A node whose Surface is the spinner.
struct Spinner {
    bool operator==(const Spinner&) const = default;
};

inline constexpr float TURN_SECONDS = 0.7f;

// The arc's centre, degrees clockwise from up, at `elapsed` seconds.
float arc_angle(float elapsed);

// Every frame: every spinner's Surface is the track ring and the arc at the clock's angle.
void spin_spinners(engine::World& world);
inline constexpr const char* spin_spinners_system = "spinner::spin_spinners";

} // namespace velmor_client::glass::spinner

namespace velmor_client::glass {

// The spinner scene's values: its size and corner radius (the views' chips patch it smaller).
struct SpinnerScene {
    float width = 32.2f, height = 32.2f, radius = 999;
};
// A spinner node; its Surface is filled by the spinner system.
engine::Scene resolve_spinner_scene(SpinnerScene value = {});

} // namespace velmor_client::glass
