#pragma once
// One paint layer of one node as the record the shader reads.
#include "glass/paint/quad.hpp"
#include "glass/paint/surface.hpp"

#include <glm/vec2.hpp>

namespace velmor_client::glass::paint {

// The node as the camera's target shows it, physical px, y down.
struct Geometry {
    glm::vec2 centre{0};
    glm::vec2 half{0};
    glm::vec4 radii{0}; // top left, top right, bottom right, bottom left; within the half size
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

// The nearest backdrop layer among the node's ancestors, when there is one.
struct Under {
    bool present = false;
    glm::vec4 record{0}; // blur (logical px), saturation, brightness, 1
    glm::vec4 tint{0};
};

// `scale` turns the layer's logical lengths into physical ones.
Quad layer_quad(const Layer& layer, const Geometry& geometry, const Under& under, float scale, float opacity);

// The strength of a Glass layer's bend at the rim: amount × (index − 1) / index, and none for an
// index that is not a positive number (it would divide by zero).
float refraction(float amount, float index);

} // namespace velmor_client::glass::paint
