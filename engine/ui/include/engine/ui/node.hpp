#pragma once
// What a UI node carries besides its style: computed layout, transform, look, interaction state.
#include <engine/ui/color.hpp>
#include <engine/ui/edit.hpp>
#include <engine/ui/style.hpp>
#include <engine/text/layout.hpp>

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::ui {

struct NodeId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    bool valid() const { return index != std::numeric_limits<std::uint32_t>::max(); }
    explicit operator bool() const { return valid(); }
    friend bool operator==(NodeId, NodeId) = default;
};

struct CameraId {
    std::uint32_t index = 0;
    friend bool operator==(CameraId, CameraId) = default;
};

struct Rect {
    glm::vec2 min{0}, max{0};
    bool empty() const { return !(min.x < max.x && min.y < max.y); }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    Rect intersect(const Rect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine map: matrix (columns are the x and y axes) and translation.
struct Affine2 {
    glm::mat2 matrix{1.0f};
    glm::vec2 translation{0};
    glm::vec2 apply(glm::vec2 p) const { return matrix * p + translation; }
    Affine2 operator*(const Affine2& o) const { return {matrix * o.matrix, matrix * o.translation + translation}; }
    std::optional<Affine2> inverse() const;
};

// Applied after layout around the node's centre and inherited by its children: moves what is
// drawn and what is picked, never the layout.
struct NodeTransform {
    Val translate_x = Val::px(0), translate_y = Val::px(0); // % of the node's own size
    glm::vec2 scale{1};
    float rotation = 0; // radians, clockwise on screen
    friend bool operator==(const NodeTransform&, const NodeTransform&) = default;
};

enum class Visibility : std::uint8_t { Inherited, Visible, Hidden };

// Picking settings: a node that does not block lets the pointer reach what lies below it; a node
// that is not hoverable is never a target (its ancestors' hover still follows the pointer).
struct Pickable {
    bool block_lower = true;
    bool hoverable = true;
    static constexpr Pickable ignore() { return {false, false}; }
    static constexpr Pickable pass_through() { return {false, true}; }
    friend bool operator==(const Pickable&, const Pickable&) = default;
};

struct BoxShadow {
    Color color{0, 0, 0, 1};
    Val x_offset = Val::px(0), y_offset = Val::px(0), spread = Val::px(0), blur = Val::px(0);
    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

struct TextBlock {
    std::string text;
    text::TextFont font{};
    text::LineBreak line_break = text::LineBreak::WordOrCharacter;
    text::Justify justify = text::Justify::Left;
    Color color{0, 0, 0, 1};
    std::uint32_t max_lines = 0; // lines shown, the rest dropped; 0: all (not for editable text)
    bool ellipsis = false;       // a line cut short (by max_lines, or too wide unwrapped) ends in "…"
    friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// An image drawn over the node's box: a handle of the tree's UiImages. A node with no children
// and no text that sets neither width nor height takes the picture's size (logical px = pixels);
// one of the two set, the other follows the picture's aspect ratio.
struct ImageRef {
    std::uint32_t handle = 0;
    Color tint{1, 1, 1, 1};
    friend bool operator==(const ImageRef&, const ImageRef&) = default;
};

// Caret, selection and composition colours of an editable text.
struct CursorStyle {
    Color caret{0, 0, 0, 1};
    Color selection{0.2f, 0.4f, 1.0f, 0.35f};
    Color composition{0.2f, 0.4f, 1.0f, 1}; // the line under text the input method is composing
    float width = 2;                        // logical px, of the caret and the composition's line
    friend bool operator==(const CursorStyle&, const CursorStyle&) = default;
};

struct TabGroup {
    int order = 0;
    bool modal = false; // Tab stays inside while the focus is in it
    friend bool operator==(const TabGroup&, const TabGroup&) = default;
};

// Headless behaviours. With self_update a widget writes the value it asks for itself; else it only
// sends ValueChange and the program decides.
struct Button {
    friend bool operator==(const Button&, const Button&) = default;
};
struct Checkbox {
    bool self_update = true;
    friend bool operator==(const Checkbox&, const Checkbox&) = default;
};
struct RadioGroup {
    bool self_update = true;
    friend bool operator==(const RadioGroup&, const RadioGroup&) = default;
};
struct RadioButton {
    friend bool operator==(const RadioButton&, const RadioButton&) = default;
};
enum class TrackClick : std::uint8_t { Drag, Step, Snap };
struct Slider {
    float value = 0, start = 0, end = 1;
    float step = 1; // 0: continuous
    TrackClick track_click = TrackClick::Drag;
    bool vertical = false;   // the start at the bottom
    bool self_update = true; // writes new values itself; else only reports them
    bool dragging = false;
    float drag_offset = 0; // pointer to thumb centre at the start of a drag, physical px
    friend bool operator==(const Slider&, const Slider&) = default;
};
struct SliderThumb {
    friend bool operator==(const SliderThumb&, const SliderThumb&) = default;
};
using Behaviour = std::variant<std::monostate, Button, Checkbox, RadioGroup, RadioButton, Slider>;

// Computed by the layout, in physical pixels of the node's camera.
struct ComputedNode {
    glm::vec2 size{0};
    glm::vec2 content_size{0}; // extent of the content from the border box's top left
    glm::vec2 position{0};     // border box's top left in the camera's view, before node transforms
    float inverse_scale_factor = 1;
    std::array<float, 4> border{};  // left, right, top, bottom
    std::array<float, 4> padding{}; // left, right, top, bottom
    std::array<float, 4> radius{};  // top left, top right, bottom right, bottom left; clamped
    std::uint32_t stack_index = 0;  // place in the global stacking order, back to front
    float opacity = 1;              // the node's opacity times its ancestors', 0 to 1
};

} // namespace engine::ui
