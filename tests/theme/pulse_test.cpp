// The breathing glow's alpha: its range, its period, and which nodes breathe together.
#include "theme/pulse.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using velmor_client::theme::pulse_alpha;

TEST(Pulse, BreathesBetweenMostOfItsPeakAndItsPeak) {
    const double period = 2 * M_PI / 2.2;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i <= 1000; ++i) {
        const double t = period * i / 1000;
        const float a = pulse_alpha(0.8f, t, 3);
        low = std::min(low, a);
        high = std::max(high, a);
        EXPECT_NEAR(pulse_alpha(0.8f, t + period, 3), a, 1e-5) << t;
    }
    EXPECT_NEAR(low, 0.55f * 0.8f, 1e-4);
    EXPECT_NEAR(high, 0.8f, 1e-4);
    // At the start, index 0 is half way: sin 0.
    EXPECT_NEAR(pulse_alpha(1, 0, 0), 0.55f + 0.45f * 0.5f, 1e-6);
}

TEST(Pulse, IndicesSevenApartBreatheTogether) {
    for (double t : {0.0, 0.4, 1.7, 12.25}) {
        EXPECT_FLOAT_EQ(pulse_alpha(1, t, 2), pulse_alpha(1, t, 9)) << t;
        EXPECT_FLOAT_EQ(pulse_alpha(1, t, 2), pulse_alpha(1, t, 702)) << t;
        EXPECT_NE(pulse_alpha(1, t, 2), pulse_alpha(1, t, 3)) << t;
    }
}

} // namespace
