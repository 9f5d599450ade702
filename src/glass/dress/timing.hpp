#pragma once
// The frame step every dress system takes: the clamped frame delta and the easing factor with a
// 0.05 s time constant, so a run of frames covers the same distance at any frame rate.
#include <algorithm>
#include <cmath>

namespace velmor_client::glass::dress {

inline constexpr float MAX_STEP = 0.05f;
inline constexpr float TIME_CONSTANT = 0.05f;

// A long stall (or a clock that jumps) moves at most one time constant; a delta that is not a
// number counts as the longest step, a negative one as none.
inline float frame_dt(float delta) {
    if (std::isnan(delta)) return MAX_STEP;
    return std::clamp(delta, 0.0f, MAX_STEP);
}

// The share of the remaining distance an eased value covers in a step of dt seconds.
inline float ease_factor(float dt) { return 1.0f - std::exp(-dt / TIME_CONSTANT); }

} // namespace velmor_client::glass::dress
