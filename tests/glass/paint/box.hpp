#pragma once
// How the paint tests place their records: a node of the given box (pixels, y down), scale 1,
// opacity 1, unclipped, its corners rounded evenly by `radius`.
#include "glass/paint/layer_quad.hpp"

namespace paint_test {

inline velmor_client::glass::paint::Geometry box(float x0, float y0, float x1, float y1, float radius = 0) {
    velmor_client::glass::paint::Geometry g;
    g.centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    g.half = {(x1 - x0) / 2, (y1 - y0) / 2};
    g.radii = glm::vec4(radius);
    return g;
}

} // namespace paint_test
