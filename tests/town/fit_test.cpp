#include "town/fit.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace velmor_client::town {
namespace {

// The camera's directions when it looks at the island from its resting place.
const glm::vec3 right = glm::normalize(glm::vec3(1, 0, -1));
const glm::vec3 up = glm::normalize(glm::cross(right, glm::normalize(-eye_home)));

struct FitCase {
    const char* name;
    glm::vec2 window;
    Clear clear;
    float units_per_pixel;
    float viewport_height;
    float moved_right; // along the camera's right direction, from its resting place
    float moved_up;
};

TEST(FitEye, FitsNineteenByThirteenUnitsInTheClearPart) {
    const FitCase cases[] = {
        {"no cover", {1180, 780}, {}, 13.0f / 780, 13, 0, 0},
        {"left cover", {1180, 780}, {.left = 304}, 19.0f / 876, 16.918f, -3.2968f, 0},
        {"right cover", {1180, 780}, {.right = 304}, 19.0f / 876, 16.918f, 3.2968f, 0},
        {"top cover", {1180, 780}, {.top = 100}, 13.0f / 680, 14.912f, 0, 0.9559f},
        {"bottom and top", {1180, 780}, {.top = 40, .bottom = 140}, 13.0f / 600, 16.9f, 0, -1.0833f},
        {"tall window", {600, 1200}, {}, 19.0f / 600, 38, 0, 0},
        // Almost covered: the clear part counts as a quarter of the window each way.
        {"covered on the left", {1200, 800}, {.left = 1199}, 19.0f / 300, 50.667f, -37.968f, 0},
        {"covered on two sides", {1200, 800}, {.left = 1199, .top = 799}, 13.0f / 200, 52, -38.9675f, 25.9675f},
        // A window of no size is taken as 1 × 1.
        {"empty window", {0, 0}, {}, 19.0f, 19, 0, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EyeFit fit = fit_eye_to(c.window, c.clear, right, up);
        EXPECT_NEAR(fit.units_per_pixel, c.units_per_pixel, 1e-5);
        EXPECT_NEAR(fit.viewport_height, c.viewport_height, 1e-3);
        const glm::vec3 moved = fit.translation - eye_home;
        EXPECT_NEAR(glm::dot(moved, right), c.moved_right, 1e-3);
        EXPECT_NEAR(glm::dot(moved, up), c.moved_up, 1e-3);
        EXPECT_NEAR(glm::length(moved - right * c.moved_right - up * c.moved_up), 0, 1e-3);
        EXPECT_TRUE(std::isfinite(fit.units_per_pixel));
    }
}

TEST(FitEye, RestingPlaceLooksAtTheIslandFromTwoHundredUnits) {
    EXPECT_NEAR(glm::length(eye_home), 200.0f, 1e-3);
    EXPECT_NEAR(std::asin(eye_home.y / 200.0f) * 180 / 3.14159265f, 33.0f, 1e-3);
}

} // namespace
} // namespace velmor_client::town
