#include "glass/dress/spring.hpp"

#include <algorithm>
#include <cmath>

namespace velmor_client::glass::dress {
namespace {

constexpr float MAX_SUB_STEP = 1.0f / 60.0f;

float max_abs(Lanes v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z), std::abs(v.w)}); }

bool settles(Lanes target, Lanes x, Lanes v) { return max_abs(target - x) + 0.01f * max_abs(v) < 0.001f; }

// A 60 Hz frame is one sub-step, whatever rounding its delta carries.
int sub_steps(float dt) { return std::max(1, static_cast<int>(std::ceil(dt / MAX_SUB_STEP - 1e-3f))); }

} // namespace

Spring step_spring(const Spring& spring, Lanes target, float dt) {
    if (spring_settled(spring, target)) return spring; // a step from rest on the target stays there
    Lanes x = spring.current.value_or(target);
    Lanes v = spring.velocity;
    for (int lane = 0; lane < 4; ++lane) {
        if (!std::isfinite(x[lane]) || !std::isfinite(v[lane])) {
            x[lane] = target[lane];
            v[lane] = 0.0f;
        }
    }
    const float c = spring.calm ? CALM_DAMPING : DAMPING;
    // A frame without time (the first one, a paused clock) only takes the settle test.
    bool settled = dt > 0.0f ? false : settles(target, x, v);
    if (dt > 0.0f) {
        const int n = sub_steps(dt);
        const float h = dt / static_cast<float>(n);
        for (int i = 0; i < n && !settled; ++i) {
            const Lanes a = STIFFNESS * (target - x) - c * v;
            v += a * h;
            x += v * h;
            settled = settles(target, x, v);
        }
    }
    if (settled) {
        x = target;
        v = Lanes(0.0f);
    }
    return Spring{x, v, spring.calm};
}

bool spring_settled(const Spring& spring, Lanes target) {
    return spring.current && *spring.current == target && spring.velocity == Lanes(0.0f);
}

} // namespace velmor_client::glass::dress
