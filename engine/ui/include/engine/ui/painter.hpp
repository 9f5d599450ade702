#pragma once
// Drawing of UI nodes over a camera's view: rounded boxes with per-corner radii and borders, box
// shadows, images, text from a glyph atlas, and the caret and selection of editable text, each
// clipped by the node's computed clip, in the global stacking order. Needs a current GL context.
#include <engine/expected.hpp>
#include <engine/render/picture.hpp>
#include <engine/render/renderer.hpp>
#include <engine/ui/tree.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {

// One quad of the UI pass, in the layout the shader reads (eleven vec4s).
struct UiQuad {
    float matrix[4]; // node-local to window pixels: columns x and y
    float translation[2];
    float kind = 0;  // 0 box, 1 shadow, 2 glyph, 3 image
    float blur = 0;  // shadows: blur radius in local px
    float quad[4];   // the covered local rectangle: min x, min y, max x, max y
    float box[4];    // the shape: centre x, y, half width, half height
    float radii[4];  // top left, top right, bottom right, bottom left
    float border[4]; // boxes: left, right, top, bottom; shadows: the node's box (as `box`)
    float fill[4];   // linear, straight alpha
    float edge[4];   // boxes: border colour; shadows: the node's radii
    float clip[4];   // window pixels: min x, min y, max x, max y
    float uv[4];     // glyphs and images: u0, v0, u1, v1
};

// What one frame of one camera draws, before anything reaches the GPU.
struct UiDrawList {
    std::vector<UiQuad> quads;
    struct Run {
        std::uint32_t first = 0, count = 0, image = 0; // image: 0 the default white picture
    };
    std::vector<Run> runs;
};

class UiPainter {
public:
    // With a cache, its program is read from it when it can be and kept in it when compiled.
    static expected<std::unique_ptr<UiPainter>, std::string> create(const ProgramCache* cache = nullptr);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Builds the quads of the camera's nodes (glyphs new to the atlas are rasterized and uploaded).
    void record(const UiTree& tree, CameraId camera, UiDrawList& out);
    // Draws them into the bound framebuffer, whose size is `target` pixels.
    void draw(const UiDrawList& list, glm::ivec2 target);
    // Both, for one view of the renderer.
    void paint(const UiTree& tree, CameraId camera, ViewContext& view);

    bool caret_visible = true; // the app blinks it
    std::size_t atlas_glyphs() const;

    // What the last record did with text: the glyph quads it recorded (those of the lines in view
    // only), and how many of them it had to make afresh rather than take from the quads kept for
    // a text whose layout, place, clip and colour did not change.
    struct TextWork {
        std::size_t glyphs = 0, made = 0;
    };
    TextWork last_text_work() const;

    struct Parts;

private:
    UiPainter();
    std::unique_ptr<Parts> parts_;
};

// Adds an overlay pass that paints, for each renderer camera view, the UI camera `which` names for
// it (none: no UI on that view). The tree and painter must outlive the renderer's use of the pass.
void add_ui_pass(Renderer& renderer, UiPainter& painter, const UiTree& tree,
                 std::function<std::optional<CameraId>(const CameraView&)> which);

} // namespace engine::ui
