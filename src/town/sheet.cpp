#include "town/sheet.hpp"

#include <glm/vec4.hpp>

#include <algorithm>
#include <limits>
#include <vector>

namespace velmor_client::town {

namespace {

// Clip space is ±1; a thousandth more, so that rounding never drops a quad at the edge of the view.
constexpr float view_edge = 1.001f;

struct Span {
    glm::vec2 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
    bool behind = false; // a corner at or behind the eye: kept, as nothing is known of its place

    void add(const glm::vec4& clip) {
        if (clip.w <= 0) {
            behind = true;
            return;
        }
        const glm::vec2 at = glm::vec2(clip) / clip.w;
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    bool in_view() const {
        return behind || (high.x >= -view_edge && low.x <= view_edge && high.y >= -view_edge && low.y <= view_edge);
    }
};

} // namespace

engine::MeshData sheet_seen_by(const glm::mat4& view_projection) {
    const engine::MeshData whole = engine::plane(sheet_half, sheet_cuts);
    const std::uint32_t side = sheet_cuts + 2; // corners per row
    // Every corner at the swell's lowest and highest, in clip space.
    std::vector<glm::vec4> lowest(whole.positions.size()), highest(whole.positions.size());
    for (std::size_t i = 0; i < whole.positions.size(); ++i) {
        const glm::vec3 p = whole.positions[i];
        lowest[i] = view_projection * glm::vec4(p.x, sheet_height - swell_reach, p.z, 1);
        highest[i] = view_projection * glm::vec4(p.x, sheet_height + swell_reach, p.z, 1);
    }
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> kept_as(whole.positions.size(), none);
    engine::MeshData seen;
    const auto keep = [&](std::uint32_t corner) {
        if (kept_as[corner] == none) {
            kept_as[corner] = static_cast<std::uint32_t>(seen.positions.size());
            seen.positions.push_back(whole.positions[corner]);
            seen.normals.push_back(whole.normals[corner]);
        }
        seen.indices.push_back(kept_as[corner]);
    };
    // The whole sheet's triangles come six indices to a quad, row by row.
    for (std::size_t quad = 0; quad * 6 < whole.indices.size(); ++quad) {
        const auto x = static_cast<std::uint32_t>(quad) % (side - 1), z = static_cast<std::uint32_t>(quad) / (side - 1);
        Span span;
        for (const std::uint32_t corner : {z * side + x, z * side + x + 1, (z + 1) * side + x, (z + 1) * side + x + 1}) {
            span.add(lowest[corner]);
            span.add(highest[corner]);
        }
        if (!span.in_view()) continue;
        for (std::size_t k = 0; k < 6; ++k) keep(whole.indices[quad * 6 + k]);
    }
    return seen;
}

} // namespace velmor_client::town
