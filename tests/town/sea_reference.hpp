#pragma once
// The sea's colour and swell worked out on the CPU from the water's formulas, independently of the
// shader, so that a picture of the shader can be checked against it point by point.
#include "town/sea.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace velmor_client::town::testing {

// The water at one point: its linear colour and how much of each feature shows there (0 to 1).
struct SeaSample {
    glm::vec3 colour{0};
    float off = 0;   // distance out from the land's edge
    float swell = 0; // height over the rest
    float shelf = 0; // the pale shelf at the land's foot
    float web = 0;   // the web of light
    float ring = 0;  // the foam rings coming in
    float foot = 0;  // the foam at the foot (and over the land)
    float disc = 0;  // the sun's or moon's disc
    float bite = 0;  // the part of the disc the moon bites away
    float path = 0;  // the path of light
    float stars = 0; // glints
};

float reference_swell(const Sea& sea, glm::vec2 p, float t);
// The water at world (x, z) = p, at time t.
SeaSample reference_sea(const Sea& sea, glm::vec2 p, float t);

} // namespace velmor_client::town::testing
