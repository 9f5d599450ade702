#pragma once
// Where a laid-out UI node is on its camera's target, as the glass painter needs it.
#include "glass/paint/layer_quad.hpp"

#include <engine/ui/node.hpp>

#include <optional>

namespace velmor_client::glass::paint {

struct Placed {
    Geometry geometry;
    float scale = 1; // logical lengths of the node's layers to physical ones
};

// None when the node shows nothing: no size, clipped to nothing, or transformed to under half a
// pixel on either axis (its shapes would divide by nothing).
std::optional<Placed> place(const engine::ui::ComputedNode& computed, const engine::ui::Affine2& transform,
                            const std::optional<engine::ui::Rect>& clip);

} // namespace velmor_client::glass::paint
