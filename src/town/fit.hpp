#pragma once
// Fitting the town camera to the part of the window the interface leaves clear: an area of 19 × 13
// world units always fits in it, and the island sits in its middle.
#include "town/clear.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace velmor_client::town {

// The camera's resting place: 200 units from the island, halfway between +X and +Z, 33° up.
inline constexpr glm::vec3 eye_home{118.60593f, 108.92781f, 118.60593f};
inline constexpr float eye_min_width = 19;
inline constexpr float eye_min_height = 13;

struct EyeFit {
    float units_per_pixel = 0; // world units per logical pixel
    float viewport_height = 0; // world units shown from the window's bottom to its top
    glm::vec3 translation{0};
};

// `window` is the window's logical size; `right` and `up` the camera's directions. The clear part
// counts as at least a quarter of the window each way, so a window almost covered by the
// interface still shows water to every edge instead of zooming out past the sea.
EyeFit fit_eye_to(glm::vec2 window, const Clear& clear, glm::vec3 right, glm::vec3 up);

} // namespace velmor_client::town
