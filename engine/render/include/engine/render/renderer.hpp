#pragma once
// The renderer: owns meshes, materials and images on the GPU, and draws one frame from a plain
// description of cameras and items. Every camera view runs, in camera order:
//   1. the 3D pass (items sharing a layer with the camera, depth tested) into the view's linear
//      RGBA16F picture, which all cameras on one target share; only the first camera on a target
//      in a frame clears it; a camera at a fraction of the resolution draws into a smaller picture
//      of its own, composited up onto the target's (for the first camera over the whole target,
//      only once anything needs the target's picture itself: the glass's backdrop and the output
//      read the smaller one filtered, as compositing it would);
//   2. the view passes of phase post_process (they read and replace the 3D picture);
//   3. the view passes of phase glass (they may sample a blurred copy of what the target holds);
//   4. the view passes of phase ui (drawn over the picture).
// An image target is written as soon as its last camera is done, so later cameras' passes can
// sample it; the window is written last, then the screenshots asked for are taken. See
// engine/render/RENDER.md.
#include <engine/expected.hpp>
#include <engine/render/camera.hpp>
#include <engine/render/material.hpp>
#include <engine/render/mesh.hpp>
#include <engine/render/picture.hpp>
#include <engine/render/program.hpp>
#include <engine/render/texture_cache.hpp>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    // Where compiled programs are kept between runs (see ProgramCache); empty: nowhere.
    std::filesystem::path program_cache;
};

// The source and destination of one post-processing step: read `source`, draw into
// `destination_framebuffer`; afterwards the destination is the view's picture.
struct PostProcessWrite {
    GLuint source = 0;
    GLuint destination = 0;
    GLuint destination_framebuffer = 0;
};

// Full-screen programs (fragment stages over `fullscreen_vertex_shader`, sampler `source` on
// texture unit 0) that make a backdrop's levels. Null: a plain copy, which for the levels after the
// first is a 2 × 2 box mean (one bilinear read at the corner the four texels share).
struct BackdropPrograms {
    const Program* first = nullptr; // level 0, reading the view's picture
    const Program* down = nullptr;  // level i, reading level i − 1 (seen as its level 0)
    // Level 0 while the view's picture is still the first camera's drawn at a fraction of the
    // resolution: reading that smaller picture filtered at `uv`, as scaling it up would. Null with
    // `first` given: the picture is scaled up first and `first` reads it.
    const Program* first_scaled = nullptr;
    // Level 1 in that case, when the smaller picture is half the target's size on both sides (its
    // texels are level 1's): reading it at `uv`, drawn as level 0 is but with a viewport of half the
    // target's size. Null: level 1 is made from level 0 as the further levels are.
    const Program* second_scaled = nullptr;
};

// A copy of what a target holds, with mip levels each half the size of the one before: what the
// glass passes blur from. The texture covers only the part of the target around `region` (a panel's
// glass then costs the panel's size, not the window's): its texel (0, 0) is target pixel `origin`,
// counted from the bottom left as GL counts them. Only `region`, scaled down per level, was drawn:
// reads outside it see whatever an earlier frame left, so a caller asks for its region grown by how
// far its blur reaches.
struct Backdrop {
    CachedTexture* texture = nullptr; // samples all its levels; valid until the frame ends
    int levels = 0;
    Viewport region;                // target pixels from the top left, whole texels of the smallest level
    int origin_x = 0, origin_y = 0; // whole texels of the smallest level

    // Texture coordinates from the target's (0..1 over the whole target, y up): uv · xy + zw.
    glm::vec4 from_target(int target_width, int target_height) const;
};

// A part of a view's picture held in sRGB-curve values (as the window holds them) by a pass that
// worked on it in gamma space: the view's picture inside `box` (target pixels from the top left) is
// this texture's, whose texel (0, 0) is target pixel `origin` counted from the bottom left. Its
// alpha is taken as 1.
struct GammaPicture {
    GLuint texture = 0;
    int origin_x = 0, origin_y = 0;
    Viewport box;
};

// What a view pass sees of the camera view it draws for.
class ViewContext {
public:
    const CameraView& camera;
    int target_width = 0; // physical pixels of the picture the pass draws on
    int target_height = 0;
    Viewport viewport; // the camera's part of it, from the top left
    float scale_factor = 1;
    glm::mat4 view_projection{1};
    float time = 0;
    TextureFormat main_format = TextureFormat::rgba16f;
    TextureCache& textures;

    // The view's picture (linear, premultiplied alpha) and the framebuffer drawing into it (with
    // the view's depth). Never sample the picture while drawing into it.
    GLuint main_texture() const;
    GLuint main_framebuffer() const;
    // Hands over the part of the picture a pass left in gamma values instead of turning it back:
    // the window is written from it directly, and the picture is made from it only when anything
    // reads or draws on the picture first. The texture must stay as it is until the frame ends.
    void replace_with_gamma(const GammaPicture& picture);
    // Binds the framebuffer that draws over the picture (premultiplied alpha, blended over it):
    // the picture's own, or, while part of it is held in gamma values, a layer laid over it when
    // the window is written (or when anything reads or draws on the picture first). The UI
    // passes draw here.
    GLuint overlay_framebuffer();
    // A number naming one drawing over the picture, new on every call: a pass takes one whenever
    // what it draws changes and names the drawing by it in draw_overlay().
    std::uint64_t new_overlay_drawing();
    // For a pass that binds what it draws on (PassTarget::own) about to draw the drawing `drawing`
    // names: binds what it draws on, as overlay_framebuffer() does, and returns 0: the pass draws
    // all of it over what is there. Or, when the overlay still holds one drawing alone from an
    // earlier frame and nothing lies over the picture yet this frame, binds the overlay as it is
    // and returns that drawing's number: the pass makes it its own (redrawing only what differs
    // when it knows that drawing, else clearing it all first).
    std::uint64_t draw_overlay(std::uint64_t drawing);
    // Says that the drawing draw_overlay() just bound colours nothing outside `boxes` (target
    // pixels from the top left): the window is written without reading the overlay where no
    // drawing on it reached. A drawing that says nothing is taken to reach everywhere.
    void overlay_reach(std::span<const Viewport> boxes);
    // Swaps the view's pair of pictures; see PostProcessWrite.
    PostProcessWrite post_process_write();
    // Copies `region` of the picture into a texture of `levels` levels (at most what halves down to
    // one pixel), each made from the one before; see Backdrop. The first program draws level 0 with
    // the target's own viewport (its `uv` runs over the whole target, its gl_FragCoord is the
    // texture's). Leaves the view's framebuffer bound (or, while parts of the picture are held
    // apart, none of the view's: a pass drawing on the picture asks main_framebuffer())
    // with the whole target as viewport, blending and scissor off.
    Backdrop backdrop(Viewport region, int levels, BackdropPrograms programs = {},
                      TextureFormat format = TextureFormat::rgba16f);
    // Makes the texture that backdrop() with these arguments will take, ahead (see
    // TextureCache::make_ready); draws nothing.
    void prepare_backdrop(Viewport region, int levels, TextureFormat format = TextureFormat::rgba16f);
    // Tells the renderer's stage listener (see Renderer::on_stage) that a part of this pass is
    // handed to GL; nothing when none listens.
    void stage_done(std::string_view stage) const;

    struct State;
    ViewContext(const CameraView& camera, TextureCache& textures, State& state);
    void use_state(State& state) { state_ = &state; }

private:
    State* state_;
};

// Order of the passes inside one camera view; `overlay` is the old name of `ui`.
enum class PassPhase { post_process, glass, ui, overlay = ui };
// What is bound when a pass starts: the picture, or for a ui pass while part of the picture is
// held apart the overlay (bound); or nothing in particular, for a pass that binds what it draws on
// itself (own: main_framebuffer(), overlay_framebuffer() or draw_overlay()).
enum class PassTarget { bound, own };
using ViewPass = std::function<void(ViewContext&)>;
using ScreenshotDone = std::function<void(expected<void, std::string>)>;
using StageDone = std::function<void(std::string_view stage)>;

class Renderer {
public:
    // Needs the window's GL context current; the error is a sentence.
    static expected<std::unique_ptr<Renderer>, std::string> create(RenderSettings settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderSettings& settings();
    // The programs kept between runs, for every program made for this renderer; null when none.
    const ProgramCache* program_cache() const;
    // The vertex stage of its full-screen passes, for other passes to share; null where GL has no
    // separable programs.
    const Program* fullscreen_vertex() const;

    MeshHandle add_mesh(const MeshData& mesh);
    void replace_mesh(MeshHandle handle, const MeshData& mesh);

    MaterialHandle add_material(StandardMaterial material);
    expected<MaterialHandle, std::string> add_material(const CustomMaterialDesc& desc);
    // Null when the handle names no standard material.
    StandardMaterial* standard_material(MaterialHandle handle);
    // Replaces a custom material's uniform bytes; false when the handle names no custom material.
    bool set_uniforms(MaterialHandle handle, std::span<const std::byte> bytes);

    // Frees a mesh or material; drawing it afterwards draws nothing.
    void remove_mesh(MeshHandle handle);
    void remove_material(MaterialHandle handle);

    // A blank image a camera can draw into (RGBA8 holding sRGB values, sampled as linear).
    ImageHandle create_image(int width, int height);
    // An image holding a picture (8-bit sRGB RGBA); an empty or malformed picture gives a 1 × 1
    // white image.
    ImageHandle add_picture(const Picture& picture);
    // Replaces the image's size and pixels (blank when the picture holds no pixels but a size).
    void replace_image(ImageHandle handle, const Picture& picture);
    void remove_image(ImageHandle handle);
    expected<Picture, std::string> read_image(ImageHandle image);
    // The image's texture for sampling (linear values through its sRGB format); 0 when none.
    GLuint image_texture(ImageHandle image) const;
    // What the window shows after the last frame (before it is presented).
    Picture read_window(int width, int height);

    // Adds a pass run for every camera view in the phase, in the order added. `prepare`, when
    // given, runs for every camera view once its meshes are handed to the rasterizer and before its
    // picture is put together: the place to make programs and the like, which a software driver
    // then makes while its threads draw the meshes. It draws nothing.
    void add_view_pass(PassPhase phase, std::string name, ViewPass pass, ViewPass prepare = {},
                       PassTarget target = PassTarget::bound);

    // Saves the target's finished picture at the end of the next frame; `done` learns the outcome.
    void request_screenshot(RenderTarget target, std::filesystem::path path, ScreenshotDone done);

    void render(const Frame& frame);

    // Told the name of each stage of a frame once its drawing is handed to GL: "meshes" (a camera's
    // meshes, post-processing and compositing), each view pass by its name (and the parts a pass
    // names itself), "output", and the stages the caller names through stage_done. For measuring
    // where a frame's time goes (a bench finishes GL's work there); nobody listens by default.
    void on_stage(StageDone done);
    void stage_done(std::string_view stage) const;

private:
    Renderer();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace engine
