#pragma once
// Shared pieces of the flex and grid algorithms; private to engine_ui.
#include "text_memo.hpp"

#include <engine/ui/layout.hpp>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui::detail {

using Opt = std::optional<float>;
struct Opt2 {
    Opt w, h;
    friend bool operator==(const Opt2&, const Opt2&) = default;
};

struct CacheEntry {
    Opt2 known, parent, avail;
    bool intrinsic = false;
    glm::vec2 result{0};
};

struct Sides {
    float l = 0, r = 0, t = 0, b = 0;
    float x() const { return l + r; }
    float y() const { return t + b; }
};

struct Scratch {
    glm::vec2 local{0}; // border box's top left relative to the parent's border box
    glm::vec2 size{0};
    glm::vec2 content{0};
    std::array<CacheEntry, 4> cache{};
    std::uint8_t cached = 0, next = 0;
    bool laid_out = false;
    // Nothing in the subtree reads the space offered along that axis: measures under different
    // available widths (heights) give the same answer and share the cache. Texts read the width;
    // a single flex line reads only its cross axis, and only through its children; grids and
    // wrapping lines read both.
    bool avail_free_w = false, avail_free_h = false;
    bool leaf = false; // no children, no text and no registered image
    // The node or a descendant has a length in view units: a new view size reaches it even where
    // its constraints stay the same.
    bool reads_view = false;
    // No children and no text, with a registered image: its size in physical px when laid out.
    std::optional<glm::vec2> image;
    bool text = false;                   // no children but a text or an editable text
    std::unique_ptr<TextMemo> text_memo; // kept across frames; dropped when the faces change
    // Whether the node's own style reads its parent's width or height through percentages.
    bool pct_w = true, pct_h = true;
    // Margin, padding and border resolved once when none of them is a percentage or of the view.
    bool fixed_edges = false;
    Sides margin, pad, border;

    // Kept between frames, so that what did not change keeps its results.
    bool on_path = false;                          // changed, or an ancestor of a changed node: laid out again
    bool performed = false;                        // placed its children under perf_known and perf_parent
    std::uint32_t performed_at = 0, placed_at = 0; // frames in which it was last placed so
    Opt2 perf_known, perf_parent, perf_avail;
    glm::vec2 placed_abs{NAN};
    // What the transform and clip walk last gave it.
    bool t_valid = false;
    Affine2 t_global{};
    glm::vec2 t_centre{0};
    std::optional<Rect> t_clip;
    bool t_visible = true;
    float t_opacity = 1;
    // What a change must leave alone for the results of others to stand.
    Display s_display = Display::Flex;
    Position s_position = Position::Relative;
    std::optional<CameraId> s_camera;
    std::optional<std::uint64_t> s_camera_entity;
    int s_z = 0;
    std::optional<int> s_global_z;
};

// One flex item and one flex line while a container lays out.
struct Item {
    NodeId id;
    Sides margin;
    bool auto_main_start = false, auto_main_end = false, auto_cross_start = false, auto_cross_end = false;
    float basis = 0, min_main = 0, max_main = INFINITY, hyp = 0, target = 0;
    float grow = 0, shrink = 0; // the style's factors, kept at hand for the flexing rounds
    Opt cross_style;
    Opt min_cross, max_cross;
    float cross = 0;
    bool frozen = false;
    Align align = Align::Stretch;
    float main_pos = 0, cross_pos = 0;
    float m_start() const { return main_start; }
    float main_start = 0, main_end = 0, cross_start = 0, cross_end = 0;
    float outer_target() const { return target + main_start + main_end; }
    float outer_cross() const { return cross + cross_start + cross_end; }
};

struct Line {
    std::size_t first = 0, last = 0;
    float cross = 0, offset = 0;
};

struct FlexLists {
    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<float> floats;
};

struct Ctx {
    UiTree& tree;
    float scale = 1;
    glm::vec2 viewport{0};
    std::vector<Scratch>& scratch;
    std::deque<FlexLists> pools{}; // by depth; a deque keeps earlier depths in place
    std::size_t depth = 0;
    bool incremental = false; // reuse the placement of subtrees off the changed paths
    std::uint32_t frame = 0;

    Opt res(Val v, Opt parent) const { return resolve(v, parent, viewport, scale); }
    Sides edges(const Edges& e, Opt parent_width) const {
        auto r = [&](Val v) { return res(v, parent_width).value_or(0); };
        return {r(e.left), r(e.right), r(e.top), r(e.bottom)};
    }
    Scratch& s(NodeId id) { return scratch[id.index]; }
    Sides margin_of(NodeId id, const Style& st, Opt parent_width) {
        const Scratch& sc = s(id);
        return sc.fixed_edges ? sc.margin : edges(st.margin, parent_width);
    }
    Sides padding_of(NodeId id, const Style& st, Opt parent_width) {
        const Scratch& sc = s(id);
        return sc.fixed_edges ? sc.pad : edges(st.padding, parent_width);
    }
    Sides border_of(NodeId id, const Style& st, Opt parent_width) {
        const Scratch& sc = s(id);
        return sc.fixed_edges ? sc.border : edges(st.border, parent_width);
    }
    // Fills the flags and resolved edges of every node of a root's subtree, children first.
    void prepare(NodeId root);
    // The same for one node whose children are prepared.
    void prepare_one(NodeId id);
    // A relatively positioned box is moved by its insets after the layout, leaving its place in
    // the flow as it was; left wins over right and top over bottom.
    glm::vec2 relative_offset(const Style& st, Opt2 inner) const {
        if (st.position != Position::Relative) return glm::vec2(0);
        const Opt l = res(st.left, inner.w), r = res(st.right, inner.w);
        const Opt t = res(st.top, inner.h), b = res(st.bottom, inner.h);
        return {l ? *l : (r ? -*r : 0.0f), t ? *t : (b ? -*b : 0.0f)};
    }

    // The node's border-box size for the given constraints; with perform, also places its children.
    // intrinsic: the size of the content alone, ignoring the node's own width and height.
    glm::vec2 compute(NodeId id, Opt2 known, Opt2 parent, Opt2 avail, bool perform, bool intrinsic = false);
    glm::vec2 flex(NodeId id, Opt2 size, Opt2 parent, Opt2 avail, bool perform, Sides pad, Sides border);
    glm::vec2 grid(NodeId id, Opt2 size, Opt2 parent, Opt2 avail, bool perform, Sides pad, Sides border);
    void absolute_children(NodeId id, glm::vec2 size, Sides border, Sides pad, glm::vec2& content, bool perform);
};

inline float clamp_opt(float v, Opt lo, Opt hi) {
    if (hi) v = std::min(v, *hi);
    if (lo) v = std::max(v, *lo);
    return v;
}

} // namespace engine::ui::detail
