#pragma once
// The renderer: owns meshes, materials and offscreen images, and draws one frame from a plain
// description of cameras and items. Every camera view runs, in camera order:
//   1. the 3D pass (items sharing a layer with the camera, depth tested) into the view's linear
//      RGBA16F main picture, which all cameras on one target share; only the first camera on a
//      target in a frame clears it;
//   2. the view passes of phase post_process (they read and replace the picture);
//   3. the view passes of phase overlay (drawn over the picture, e.g. the UI).
// Finally each target's picture is written to the window or image, sRGB encoded, and the
// screenshots asked for are taken. See engine/render/RENDER.md.
#include <engine/expected.hpp>
#include <engine/render/camera.hpp>
#include <engine/render/material.hpp>
#include <engine/render/mesh.hpp>
#include <engine/render/picture.hpp>
#include <engine/render/texture_cache.hpp>

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct MeshHandle {
    std::uint32_t index = 0;
    friend bool operator==(const MeshHandle&, const MeshHandle&) = default;
};
struct MaterialHandle {
    std::uint32_t index = 0;
    friend bool operator==(const MaterialHandle&, const MaterialHandle&) = default;
};

struct DrawItem {
    MeshHandle mesh;
    MaterialHandle material;
    glm::mat4 world{1};
    RenderLayers layers = default_layers;
};

struct Frame {
    int window_width = 0; // physical pixels of the window's drawable
    int window_height = 0;
    float time = 0; // seconds, handed to custom materials
    std::vector<CameraView> cameras;
    std::vector<DrawItem> items;
};

struct RenderSettings {
    Color clear_color = Color::srgb(0.169f, 0.169f, 0.169f);
    Color ambient = Color::linear(1, 1, 1); // the light the standard material receives
};

// The source and destination of one post-processing step: read `source`, draw into
// `destination_framebuffer`; afterwards the destination is the view's picture.
struct PostProcessWrite {
    GLuint source = 0;
    GLuint destination = 0;
    GLuint destination_framebuffer = 0;
};

// What a view pass sees of the camera view it draws for.
class ViewContext {
public:
    const CameraView& camera;
    int target_width = 0; // physical pixels of the view's target
    int target_height = 0;
    Viewport viewport;    // the camera's part of the target, from the top left
    glm::mat4 view_projection{1};
    float time = 0;
    TextureFormat main_format = TextureFormat::rgba16f;
    TextureCache& textures;

    // The view's picture and the framebuffer drawing into it (with the view's depth).
    GLuint main_texture() const;
    GLuint main_framebuffer() const;
    // Swaps the view's pair of pictures; see PostProcessWrite.
    PostProcessWrite post_process_write();

    struct State;
    ViewContext(const CameraView& camera, TextureCache& textures, State& state);

private:
    State& state_;
};

enum class PassPhase { post_process, overlay };
using ViewPass = std::function<void(ViewContext&)>;
using ScreenshotDone = std::function<void(expected<void, std::string>)>;

class Renderer {
public:
    // Needs the window's GL context current; the error is a sentence.
    static expected<std::unique_ptr<Renderer>, std::string> create(RenderSettings settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderSettings& settings();

    MeshHandle add_mesh(const MeshData& mesh);
    void replace_mesh(MeshHandle handle, const MeshData& mesh);

    MaterialHandle add_material(StandardMaterial material);
    expected<MaterialHandle, std::string> add_material(const CustomMaterialDesc& desc);
    // Null when the handle names no standard material.
    StandardMaterial* standard_material(MaterialHandle handle);
    // Replaces a custom material's uniform bytes; false when the handle names no custom material.
    bool set_uniforms(MaterialHandle handle, std::span<const std::byte> bytes);

    ImageHandle create_image(int width, int height);
    expected<Picture, std::string> read_image(ImageHandle image);
    // What the window shows after the last frame (before it is presented).
    Picture read_window(int width, int height);

    // Adds a pass run for every camera view in the phase, in the order added.
    void add_view_pass(PassPhase phase, std::string name, ViewPass pass);

    // Saves the target's finished picture at the end of the next frame; `done` learns the outcome.
    void request_screenshot(RenderTarget target, std::filesystem::path path, ScreenshotDone done);

    void render(const Frame& frame);

private:
    Renderer();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace engine
