#pragma once
// What the town scene is made of: its camera marker, its materials with their colours in both
// looks, and the helpers that build its meshes and materials.
#include "town/tint.hpp"

#include <engine/render_plugin/components.hpp>

#include <array>
#include <cstdint>

namespace velmor_client::town {

// Marks the town camera.
struct Eye {
    bool operator==(const Eye&) const = default;
};

struct TintedMaterial {
    engine::Handle<engine::StandardMaterial> material;
    ColourPair colours;
};

// The scene's six plain materials (in TownMaterial order) and its one sea material, for
// `tint_town`.
struct Tints {
    std::array<TintedMaterial, 6> materials;
    engine::Handle<engine::CustomMaterialDesc> sea;
};

// Adds one plain material, white until `tint_town` colours it.
TintedMaterial town_material(engine::Assets<engine::StandardMaterial>& materials, ColourPair colours);

struct RowRange {
    int first = 0, last = 0;
};
struct WavePart {
    engine::Handle<engine::MeshData> mesh;
    engine::Handle<engine::StandardMaterial> material;
};
// The back, crest and front of a streak: each range of profile rows made into a mesh, with its
// material.
std::array<WavePart, 3>
wave_meshes(engine::Assets<engine::MeshData>& meshes,
            const std::array<std::pair<RowRange, engine::Handle<engine::StandardMaterial>>, 3>& parts);

} // namespace velmor_client::town
