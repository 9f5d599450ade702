/*
 * Checks the time steps, easing and springs that move a look's lanes. frame_dt turns a raw frame
 * time into a step of 0 to 0.05 s, and step_spring takes a spring, a target and such a step and
 * returns the next spring without changing the one it was given. The tests cover a new spring, one
 * exact step, whole runs at several frame rates, a spring at rest and values that are not finite.
 */
#include "glass/dress/spring.hpp"
#include "glass/dress/timing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace dress = velmor_client::glass::dress;
using dress::Lanes;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Comparisons with NaN are false, so a clamp made of two plain comparisons would hand it back. The
// NaN row holds the rule that it becomes 0.05, while negative times, including minus infinity,
// become 0.
TEST(DressTiming, FrameDeltaIsClampedAndNotANumberIsTheLongestStep) {
    struct Case {
        float delta, dt;
    };
    const Case cases[] = {{0.016f, 0.016f}, {0.05f, 0.05f}, {0.2f, 0.05f}, {NaN, 0.05f},
                          {Inf, 0.05f},     {-0.01f, 0.0f}, {-Inf, 0.0f},  {0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(dress::frame_dt(c.delta), c.dt) << c.delta;
}

TEST(DressTiming, EasingCoversTheSameDistanceAtAnyFrameRate) {
    // A frame of 0.2 s is clamped, so it moves 1 - 1/e of the way and no more.
    EXPECT_NEAR(dress::ease_factor(dress::frame_dt(0.2f)), 0.632f, 0.001f);
    // Each holds the share of the distance still left after one second, in 60 steps or in 20.
    // Every step multiplies what is left by 1 - factor, so both must end at e^-20, about 2.1e-9.
    float at60 = 1.0f, at20 = 1.0f;
    for (int i = 0; i < 60; ++i) at60 *= 1.0f - dress::ease_factor(1.0f / 60.0f);
    for (int i = 0; i < 20; ++i) at20 *= 1.0f - dress::ease_factor(0.05f);
    EXPECT_NEAR(at60, std::exp(-20.0f), 1e-9f);
    EXPECT_NEAR(at20, at60, 1e-9f);
    EXPECT_EQ(dress::ease_factor(0.0f), 0.0f);
}

// A default Spring has no current position. Its first step must place it on the target with no
// velocity, even with dt 0, so that a new element does not fly in from zero.
TEST(DressSpring, ANewSpringStartsSettledOnItsTarget) {
    const Lanes targets[] = {dress::REST_LANES, {1.12f, 1.12f, 0.0f, -3.2f}, {1.22f, 1.3f, 16.104f, 0.0f}};
    for (const Lanes& t : targets) {
        for (float dt : {0.0f, 1.0f / 60.0f, 0.05f}) {
            const dress::Spring s = dress::step_spring(dress::Spring{}, t, dt);
            ASSERT_TRUE(s.current);
            EXPECT_EQ(*s.current, t);
            EXPECT_EQ(s.velocity, Lanes(0.0f));
            EXPECT_TRUE(dress::spring_settled(s, t));
        }
    }
}

TEST(DressSpring, A60HzFrameIsExactlyOneSemiImplicitStep) {
    dress::Spring s{Lanes(0.92f, 0.92f, 0.0f, -5.6f), Lanes(0.3f, -0.2f, 1.0f, 4.0f), false};
    const Lanes target = dress::REST_LANES;
    const float dt = 1.0f / 60.0f;
    // The acceleration uses the old position and velocity, the velocity is updated next, and the
    // position then moves with the new velocity. Using the old velocity for the position would be
    // another method with other results. The comparison is exact, so regrouping these terms can
    // fail it by rounding alone.
    const Lanes a = dress::STIFFNESS * (target - *s.current) - dress::DAMPING * s.velocity;
    const Lanes v = s.velocity + a * dt;
    const Lanes x = *s.current + v * dt;
    const dress::Spring next = dress::step_spring(s, target, dt);
    EXPECT_EQ(*next.current, x);
    EXPECT_EQ(next.velocity, v);
    EXPECT_FALSE(next.calm);
}

// Both distances are shares of the start: 1 means as far from the target as the spring began.
struct KickRun {
    float overshoot = 0; // beyond the target, as a share of the starting distance
    int frames = 0;      // until it rests exactly on the target
    float worst = 0;     // largest distance from the target on the way
};

// The sheet's kick: from 0.92 scale and 5.6 px higher back to rest.
KickRun kick(bool calm, float dt) {
    const Lanes target = dress::REST_LANES;
    dress::Spring s{Lanes(0.92f, 0.92f, 0.0f, -5.6f), Lanes(0.0f), calm};
    KickRun r;
    // frames counts from 1. If the spring does not settle, the loop leaves it at 601, which even
    // at 144 fps is about 4.2 s and so breaks the 1.5 s limit of the caller.
    for (r.frames = 1; r.frames <= 600; ++r.frames) {
        s = dress::step_spring(s, target, dress::frame_dt(dt));
        const Lanes x = *s.current;
        // Both lanes start below their target, so a positive difference is overshoot. A scale of
        // 1.008 gives 0.008 / 0.08 = 0.1.
        r.overshoot = std::max({r.overshoot, (x.x - 1.0f) / 0.08f, x.w / 5.6f});
        r.worst = std::max({r.worst, std::abs(x.x - 1.0f) / 0.08f, std::abs(x.w) / 5.6f});
        if (dress::spring_settled(s, target)) return r;
    }
    return r;
}

// A lively spring must pass its target by 6 to 16 percent and a calm one by at most 1, at each
// frame rate, so the feel does not depend on the display.
TEST(DressSpring, KickedSpringsOvershootAsTheirDampingSaysAndStopExactly) {
    struct Case {
        std::string name;
        bool calm;
        float dt;
        float min_overshoot, max_overshoot;
    };
    const Case cases[] = {
        {"lively at 60 fps", false, 1.0f / 60.0f, 0.06f, 0.16f},
        {"lively at 144 fps", false, 1.0f / 144.0f, 0.06f, 0.16f},
        {"lively at 20 fps", false, 0.05f, 0.06f, 0.16f},
        {"lively after stalls of 0.2 s", false, 0.2f, 0.06f, 0.16f},
        {"calm at 60 fps", true, 1.0f / 60.0f, 0.0f, 0.01f},
        {"calm at 20 fps", true, 0.05f, 0.0f, 0.01f},
        {"calm after stalls of 0.2 s", true, 0.2f, 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        const KickRun r = kick(c.calm, c.dt);
        EXPECT_GE(r.overshoot, c.min_overshoot) << c.name;
        EXPECT_LE(r.overshoot, c.max_overshoot) << c.name;
        EXPECT_LE(r.worst, 1.0f) << c.name << ": never further than where it started";
        // Time is counted as the spring sees it: a stall of 0.2 s advances it by 0.05, so the
        // limit allows 30 such frames.
        EXPECT_LE(static_cast<float>(r.frames) * std::min(c.dt, 0.05f), 1.5f) << c.name << ": rests within 1.5 s";
    }
}

// The whole spring must compare equal, calm included, so repeated steps at rest cause no drift.
TEST(DressSpring, ASettledSpringStaysExactlyAsItIs) {
    const Lanes target{1.02f, 1.02f, 0.0f, -1.6f};
    const dress::Spring settled{target, Lanes(0.0f), true};
    EXPECT_EQ(dress::step_spring(settled, target, 1.0f / 60.0f), settled);
    EXPECT_EQ(dress::step_spring(settled, target, 0.0f), settled);
}

// Each lane is repaired alone, whether its position or its velocity is bad. In the first case x
// jumps to 1 with no velocity, while w goes on moving from -5.6.
TEST(DressSpring, ALaneThatIsNotFiniteGoesToTheTargetAtOnce) {
    const Lanes target = dress::REST_LANES;
    const dress::Spring cases[] = {
        {Lanes(NaN, 0.92f, 0.0f, -5.6f), Lanes(0.0f), false},
        {Lanes(0.92f, Inf, 0.0f, -5.6f), Lanes(0.0f), false},
        {Lanes(0.92f, 0.92f, 0.0f, -5.6f), Lanes(0.0f, 0.0f, NaN, -Inf), false},
    };
    for (const dress::Spring& s : cases) {
        const dress::Spring next = dress::step_spring(s, target, 1.0f / 60.0f);
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_TRUE(std::isfinite((*next.current)[lane]));
            EXPECT_TRUE(std::isfinite(next.velocity[lane]));
        }
    }
    const dress::Spring next = dress::step_spring(cases[0], target, 1.0f / 60.0f);
    EXPECT_EQ(next.current->x, 1.0f);
    EXPECT_EQ(next.velocity.x, 0.0f);
    EXPECT_NE(next.current->w, 0.0f) << "the finite lanes keep moving as before";
}

} // namespace
