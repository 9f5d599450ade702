#pragma once
// The spring that carries a part's transform lanes (scale x, scale y, offset x, offset y in
// logical px) toward its look's lanes.
#include <glm/vec4.hpp>

#include <optional>

namespace velmor_client::glass::dress {

using Lanes = glm::vec4;
inline constexpr Lanes REST_LANES{1.0f, 1.0f, 0.0f, 0.0f};

inline constexpr float STIFFNESS = 520.0f;
inline constexpr float DAMPING = 26.0f;      // about 0.57 of critical: a small overshoot
inline constexpr float CALM_DAMPING = 45.6f; // about critical: no visible overshoot

// Other systems may write a Spring to start a movement from elsewhere (a sheet opening from a
// smaller scale); the dress system carries it on from there.
struct Spring {
    std::optional<Lanes> current; // absent until the first step: the part starts on its target
    Lanes velocity{0.0f};         // per second
    bool calm = false;
    bool operator==(const Spring&) const = default;
};

// One frame of dt seconds (already clamped). The integration runs in sub-steps of at most 1/60 s,
// each updating the velocity first and then the position with it; once the remaining distance
// and speed are below a thousandth of a pixel the spring rests exactly on the target. A lane that
// is not finite (a stray write by another system) goes to the target at once.
Spring step_spring(const Spring& spring, Lanes target, float dt);

// Whether the spring rests on the target: current equal to it, no velocity.
bool spring_settled(const Spring& spring, Lanes target);

} // namespace velmor_client::glass::dress
