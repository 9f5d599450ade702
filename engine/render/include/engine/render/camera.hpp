#pragma once
// What the renderer needs to know of a camera for one frame.
#include <engine/render/color.hpp>
#include <engine/render/projection.hpp>

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <optional>

namespace engine {

// A bit set: a camera draws an item when their layers share a bit. Layer 0 is the default.
using RenderLayers = std::uint32_t;
inline constexpr RenderLayers default_layers = 1;

// An offscreen picture made by the renderer (create_image).
struct ImageHandle {
    std::uint32_t index = 0;
    friend bool operator==(const ImageHandle&, const ImageHandle&) = default;
};

// Where a camera draws: the window, or an offscreen image.
struct RenderTarget {
    std::optional<ImageHandle> image;
    static RenderTarget window() { return {}; }
    static RenderTarget to_image(ImageHandle image) { return {image}; }
    friend bool operator==(const RenderTarget&, const RenderTarget&) = default;
};

// A rectangle of the target in physical pixels, from its top left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

struct ClearColorConfig {
    enum class Mode { renderer_default, custom, none };
    Mode mode = Mode::renderer_default;
    Color color;
    static ClearColorConfig custom_color(Color c) { return {Mode::custom, c}; }
    static ClearColorConfig no_clear() { return {Mode::none, {}}; }
};

struct CameraView {
    std::uint64_t id = 0; // the caller's name for the camera (an entity)
    int order = 0;        // lower draws first
    bool active = true;
    ClearColorConfig clear; // honoured only by the first camera drawing on a target in a frame
    RenderLayers layers = default_layers;
    std::optional<Viewport> viewport; // the whole target when absent
    Projection projection = Perspective{};
    glm::mat4 world{1}; // the camera's placement; it looks down its -Z
    RenderTarget target;
    // The share of the target's resolution the 3D content is drawn at (0 < resolution <= 1); below
    // 1 it is drawn into a smaller picture and composited up, with linear filtering, before the
    // glass and UI passes, which always draw at the target's full resolution.
    float resolution = 1;
    float scale_factor = 1; // physical pixels per logical pixel, for the view's passes
};

} // namespace engine
