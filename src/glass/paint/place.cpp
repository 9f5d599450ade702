/*
 * Turns a laid-out node's size, transform, corner radii and clip into geometry in target pixels,
 * or gives nothing when no part would show. The size tests are negated comparisons, so a NaN size
 * is rejected too.
 */
#include "glass/paint/place.hpp"

#include <algorithm>
#include <cmath>

namespace velmor_client::glass::paint {

std::optional<Placed> place(const engine::ui::ComputedNode& computed, const engine::ui::Affine2& transform,
                            const std::optional<engine::ui::Rect>& clip) {
    if (!(computed.size.x > 0 && computed.size.y > 0)) return std::nullopt;
    Placed placed;
    Geometry& g = placed.geometry;
    if (clip)
        g.clip = {std::max(g.clip.x, clip->min.x), std::max(g.clip.y, clip->min.y), std::min(g.clip.z, clip->max.x),
                  std::min(g.clip.w, clip->max.y)};
    if (!(g.clip.x < g.clip.z && g.clip.y < g.clip.w)) return std::nullopt;
    const float ax = glm::length(transform.matrix[0]);
    const float ay = glm::length(transform.matrix[1]);
    g.centre = transform.translation;
    g.half = {computed.size.x * 0.5f * ax, computed.size.y * 0.5f * ay};
    if (!(g.half.x >= 0.5f && g.half.y >= 0.5f)) return std::nullopt;
    // Lengths that have no axis of their own take the smaller scale: under scales 2 and 3 a radius
    // of 8 becomes 16, then is capped at the shorter half side.
    const float least_axis = std::min(ax, ay);
    const float inverse = computed.inverse_scale_factor > 0 ? computed.inverse_scale_factor : 1.0f;
    // Inverse 0.5 with a least axis scale of 1.5 gives 3.
    placed.scale = least_axis / inverse;
    const float limit = std::min(g.half.x, g.half.y);
    for (int i = 0; i < 4; ++i)
        g.radii[i] = std::clamp(computed.radius[static_cast<std::size_t>(i)] * least_axis, 0.0f, limit);
    return placed;
}

} // namespace velmor_client::glass::paint
