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

struct Sides {
    float l = 0, r = 0, t = 0, b = 0;
    float x() const { return l + r; }
    float y() const { return t + b; }
};

// The constraints a node was measured or placed under (known size, parent size, available space,
// whether intrinsic), as the caches keep them: the three pairs' values, zero where none, and a
// mask of those known. Half the bytes of three Opt2s, so that a node's cache shares few lines.
struct Constraints {
    std::array<float, 6> v{};
    std::uint8_t known = 0; // bit i: v[i] holds a size; bit 6: intrinsic
    Constraints() = default;
    Constraints(Opt2 k, Opt2 p, Opt2 a, bool intrinsic)
        : v{k.w.value_or(0), k.h.value_or(0), p.w.value_or(0), p.h.value_or(0), a.w.value_or(0), a.h.value_or(0)},
          known(static_cast<std::uint8_t>(k.w.has_value() | k.h.has_value() << 1 | p.w.has_value() << 2 |
                                          p.h.has_value() << 3 | a.w.has_value() << 4 | a.h.has_value() << 5 |
                                          intrinsic << 6)) {}
    // As Opt2's equality: none equals none, and a NaN equals nothing.
    friend bool operator==(const Constraints&, const Constraints&) = default;
};

struct CacheEntry {
    Constraints under;
    glm::vec2 result{0};
};

// The fields of a node's style that a measure reads, copied by prepare: read beside the node's
// flags rather than across the cache lines the style spans.
struct BoxStyle {
    Display display = Display::Flex;
    Position position = Position::Relative;
    bool insets = false; // left, right, top or bottom set
    Align align_self = Align::Default;
    Overflow overflow{};
    bool auto_left = false, auto_right = false, auto_top = false, auto_bottom = false; // margins
    float grow = 0, shrink = 1;
    Val width{}, height{}, min_width{}, min_height{}, max_width{}, max_height{}, basis{};
};

// What prepare makes of a node's style and children. A hidden node keeps it while it forgets how
// it was laid out (`forget_layout`).
struct Prepared {
    // Nothing in the subtree reads the space offered along that axis: measures under different
    // available widths (heights) give the same answer and share the cache. Texts read the width;
    // a single flex line reads only its cross axis, and only through its children; grids and
    // wrapping lines read both.
    bool avail_free_w = false, avail_free_h = false;
    bool leaf = false;     // no children, no text and no registered image
    bool text = false;     // no children but a text or an editable text
    bool editable = false; // has an editable text: the layout need not reach that far into the node
    // Whether the node's own style reads its parent's width or height through percentages.
    bool pct_w = true, pct_h = true;
    // Margin, padding and border resolved once when none of them is a percentage or of the view.
    bool fixed_edges = false;
    // The node or a descendant has a length in view units: a new view size reaches it even where
    // its constraints stay the same.
    bool reads_view = false;
    BoxStyle box;
    Sides margin, pad, border;
};

// A node's working memory, kept between frames. The fields a measure reads come first: a layout
// touches ten thousand of these several times a frame, and the lines it does not need stay cold.
struct Scratch : Prepared {
    // Kept between frames, so that what did not change keeps its results.
    bool on_path = false;   // changed, or an ancestor of a changed node: laid out again
    bool performed = false; // placed its children under `performed_under`
    bool laid_out = false;
    std::uint8_t cached = 0, next = 0;
    std::uint32_t performed_at = 0; // the frame in which it last placed its children
    Constraints performed_under;
    glm::vec2 local{0}; // border box's top left relative to the parent's border box
    glm::vec2 size{0};
    glm::vec2 content{0};
    std::array<CacheEntry, 4> cache{};

    // Read by few nodes, or by the walks after the layout.
    // No children and no text, with a registered image: its size in physical px when laid out.
    std::optional<glm::vec2> image;
    std::unique_ptr<TextMemo> text_memo; // kept across frames; dropped when the faces change
    std::uint32_t placed_at = 0;         // the frame in which it was last placed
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

// A hidden node forgets how it was laid out; what prepare made of its style stands.
inline void forget_layout(Scratch& sc) {
    Scratch fresh;
    static_cast<Prepared&>(fresh) = static_cast<const Prepared&>(sc);
    sc = std::move(fresh);
}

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

// One grid item while a grid container lays out.
struct GridItem {
    NodeId id;
    int row = 0, col = 0, row_span = 1, col_span = 1;
    Sides margin;
};

// A container's working lists, kept from call to call: a layout lays out thousands of containers
// a frame, each of which would otherwise allocate its own.
struct ContainerLists {
    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<float> floats;
    // Grids.
    std::vector<GridItem> grid_items;
    std::vector<std::uint8_t> cells; // the occupied cells, row by row
    std::vector<GridTrack> col_tracks, row_tracks;
    std::vector<float> col_sizes, row_sizes, widths, work;
    std::vector<std::uint8_t> flexible;
};

// Moves the layout one nesting level down while it lives.
struct Deeper {
    std::size_t& d;
    explicit Deeper(std::size_t& depth) : d(depth) { ++d; }
    ~Deeper() { --d; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
};

struct Ctx {
    UiTree& tree;
    float scale = 1;
    glm::vec2 viewport{0};
    std::vector<Scratch>& scratch;
    // By depth, kept from frame to frame; a deque keeps earlier depths in place as it grows.
    std::deque<ContainerLists>& pools;
    std::size_t depth = 0;
    bool incremental = false; // reuse the placement of subtrees off the changed paths
    std::uint32_t frame = 0;

    // The lists of the container laying out at this depth: take them, then go a level down
    // (`Deeper`) so that they stay put while its children lay out.
    ContainerLists& lists_here() {
        if (pools.size() <= depth) pools.emplace_back();
        return pools[depth];
    }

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
