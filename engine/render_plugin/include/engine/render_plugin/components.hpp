#pragma once
// Components of cameras and meshes, and the world's render resources. A camera or a mesh brings a
// Transform, a GlobalTransform, a Visibility and an InheritedVisibility with it (required
// components). Meshes, materials and images are assets (assets.hpp) named by handles.
#include <engine/render/camera.hpp>
#include <engine/render/material.hpp>
#include <engine/render/mesh.hpp>
#include <engine/render/picture.hpp>
#include <engine/render/transform.hpp>
#include <engine/render_plugin/assets.hpp>

#include <glm/mat4x4.hpp>

#include <optional>

namespace engine {

template <> inline constexpr const char* asset_noun<MeshData> = "mesh";
template <> inline constexpr const char* asset_noun<StandardMaterial> = "standard material";
template <> inline constexpr const char* asset_noun<CustomMaterialDesc> = "custom material";
// An image asset: a picture (8-bit sRGB RGBA, top row first), or, with a size and no pixels, a blank
// image that a camera draws into and later passes may sample.
template <> inline constexpr const char* asset_noun<Picture> = "image";

// Where a camera draws: the primary window, or an image asset.
struct CameraTarget {
    std::optional<Handle<Picture>> image;
    static CameraTarget window() { return {}; }
    static CameraTarget to_image(Handle<Picture> image) { return {image}; }
    friend bool operator==(const CameraTarget&, const CameraTarget&) = default;
};

// A camera drawn by the render plugin; it looks down the -Z of its GlobalTransform. Cameras draw
// lowest order first; only the first on a target clears it.
struct Camera {
    int order = 0;
    bool active = true;
    ClearColorConfig clear;
    std::optional<Viewport> viewport;
    Projection projection = Perspective{};
    CameraTarget target;
    float resolution = 1; // the share of the target's resolution the 3D content is drawn at
};

// The render layers of a camera or a mesh; without it, the default layer.
struct Layers {
    RenderLayers bits = default_layers;
    friend bool operator==(const Layers&, const Layers&) = default;
};

struct Mesh3d {
    Handle<MeshData> mesh;
    friend bool operator==(const Mesh3d&, const Mesh3d&) = default;
};

// A mesh's material: one of these two beside its Mesh3d.
struct StandardMaterial3d {
    Handle<StandardMaterial> material;
    friend bool operator==(const StandardMaterial3d&, const StandardMaterial3d&) = default;
};
struct CustomMaterial3d {
    Handle<CustomMaterialDesc> material;
    friend bool operator==(const CustomMaterial3d&, const CustomMaterial3d&) = default;
};

// The colour a camera with the renderer's default clear clears to (a resource).
struct ClearColor {
    Color color = Color::srgb(0.169f, 0.169f, 0.169f);
    friend bool operator==(const ClearColor&, const ClearColor&) = default;
};

// The light the standard material receives (a resource).
struct AmbientLight {
    Color color = Color::linear(1, 1, 1);
    friend bool operator==(const AmbientLight&, const AmbientLight&) = default;
};

// The world placement: the parent's GlobalTransform times the entity's own Transform.
struct GlobalTransform {
    glm::mat4 matrix{1};
    friend bool operator==(const GlobalTransform&, const GlobalTransform&) = default;
};

// Whether the entity is shown after its ancestors' Visibility is taken into account.
struct InheritedVisibility {
    bool visible = true;
    friend bool operator==(const InheritedVisibility&, const InheritedVisibility&) = default;
};

} // namespace engine
