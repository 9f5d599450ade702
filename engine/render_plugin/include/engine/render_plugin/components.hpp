#pragma once
// Components of cameras and meshes. A camera or a mesh brings a Transform, a GlobalTransform, a
// Visibility and an InheritedVisibility with it (required components).
#include <engine/render/camera.hpp>
#include <engine/render/renderer.hpp>
#include <engine/render/transform.hpp>

#include <glm/mat4x4.hpp>

#include <optional>

namespace engine {

// A camera drawn by the render plugin; it looks down the -Z of its GlobalTransform.
struct Camera {
    int order = 0;
    bool active = true;
    ClearColorConfig clear;
    std::optional<Viewport> viewport;
    Projection projection = Perspective{};
    RenderTarget target;
};

// The render layers of a camera or a mesh; without it, the default layer.
struct Layers {
    RenderLayers bits = default_layers;
    friend bool operator==(const Layers&, const Layers&) = default;
};

struct Mesh3d {
    MeshHandle mesh;
    friend bool operator==(const Mesh3d&, const Mesh3d&) = default;
};

struct MeshMaterial {
    MaterialHandle material;
    friend bool operator==(const MeshMaterial&, const MeshMaterial&) = default;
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
