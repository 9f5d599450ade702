#pragma once
// Shared pieces of the flex and grid algorithms; private to engine_ui.
#include <engine/ui/layout.hpp>

#include <array>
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

struct Scratch {
    glm::vec2 local{0};  // border box's top left relative to the parent's border box
    glm::vec2 size{0};
    glm::vec2 content{0};
    std::array<CacheEntry, 4> cache{};
    std::uint8_t cached = 0, next = 0;
    bool laid_out = false;
    // Nothing in the subtree depends on the space offered (no text, wrapping or grid): measures
    // under different available sizes give the same answer and share the cache.
    bool avail_free = false;
};

struct Sides {
    float l = 0, r = 0, t = 0, b = 0;
    float x() const { return l + r; }
    float y() const { return t + b; }
};

struct Ctx {
    UiTree& tree;
    float scale = 1;
    glm::vec2 viewport{0};
    std::vector<Scratch>& scratch;

    Opt res(Val v, Opt parent) const { return resolve(v, parent, viewport, scale); }
    Sides edges(const Edges& e, Opt parent_width) const {
        auto r = [&](Val v) { return res(v, parent_width).value_or(0); };
        return {r(e.left), r(e.right), r(e.top), r(e.bottom)};
    }
    Scratch& s(NodeId id) { return scratch[id.index]; }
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

}  // namespace engine::ui::detail
