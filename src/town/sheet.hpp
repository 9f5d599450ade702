#pragma once
// The water sheet near the island, fine enough for the swell to show, and the part of it a camera
// sees: most of its quads lie outside any view, and each costs its share of drawing all the same.
#include <engine/render/mesh.hpp>
#include <engine/render_plugin/components.hpp>

#include <glm/mat4x4.hpp>

#include <cstdint>

namespace velmor_client::town {

inline constexpr float sheet_half = 28;          // the sheet: 56 × 56 units ...
inline constexpr std::uint32_t sheet_cuts = 139; // ... in quads of 0.4 units
inline constexpr float sheet_height = -0.47f;    // where it rests
// The most the swell lifts or lowers the water: its three waves' heights in sea.glsl added up.
inline constexpr float swell_reach = 0.06f + 0.028f + 0.014f;

// The quads of the whole sheet (engine::plane(sheet_half, sheet_cuts), at rest at sheet_height)
// that `view_projection` (world to clip) may show anywhere in its view when the swell lifts or
// lowers them as far as it goes, with the whole sheet's corners and triangles, so that the water
// they show is drawn exactly as before.
engine::MeshData sheet_seen_by(const glm::mat4& view_projection);

// The sheet's mesh and the view it was last cut to.
struct SeaSheet {
    engine::Handle<engine::MeshData> mesh;
    glm::mat4 seen_by{0};
};

} // namespace velmor_client::town
