#include "layout_impl.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

using namespace detail;

namespace {

struct Walk {
    UiTree& tree;
    std::vector<Scratch>& scratch;
    std::vector<bool>& displayed;
};

// Nearest whole pixel, halves away from zero (as std::round, without the library call).
inline float round_px(float v) {
    if (!(std::abs(v) < 1e18f)) return std::isnan(v) ? 0.0f : v;  // beyond whole numbers' reach
    return static_cast<float>(static_cast<long long>(v + (v < 0 ? -0.5f : 0.5f)));
}
inline glm::vec2 round_px(glm::vec2 v) { return {round_px(v.x), round_px(v.y)}; }

// Whole physical pixels for edges: neighbours share their edges exactly.
void place(Walk& w, NodeId id, glm::vec2 parent_abs, glm::vec2 parent_scroll_px, const Camera& cam, CameraId cam_id) {
    Node& n = w.tree.get(id);
    Scratch& sc = w.scratch[id.index];
    w.displayed[id.index] = true;
    const glm::vec2 abs = parent_abs + sc.local - parent_scroll_px;
    const glm::vec2 lo = round_px(abs), hi = round_px(abs + sc.size);
    auto& c = n.computed;
    c.position = lo;
    c.size = hi - lo;
    c.content_size = sc.content;
    c.inverse_scale_factor = 1.0f / cam.scale_factor;
    n.camera = cam_id;

    const float scale = cam.scale_factor;
    const glm::vec2 vp = cam.physical_size;
    if (sc.fixed_edges) {
        c.border = {sc.border.l, sc.border.r, sc.border.t, sc.border.b};
        c.padding = {sc.pad.l, sc.pad.r, sc.pad.t, sc.pad.b};
    } else {
        const Opt pw = n.parent ? Opt(w.tree.get(n.parent).computed.size.x) : Opt(vp.x);
        auto side = [&](Val v) { return resolve(v, pw, vp, scale).value_or(0); };
        c.border = {side(n.style.border.left), side(n.style.border.right), side(n.style.border.top), side(n.style.border.bottom)};
        c.padding = {side(n.style.padding.left), side(n.style.padding.right), side(n.style.padding.top), side(n.style.padding.bottom)};
    }
    const float smaller = std::min(c.size.x, c.size.y);
    auto corner = [&](Val v) {
        float r = resolve(v, smaller, vp, scale).value_or(0);
        if (!(r > 0)) return 0.0f;  // NaN and negatives
        return std::min(r, smaller * 0.5f);
    };
    const auto& br = n.style.border_radius;
    c.radius = {corner(br.top_left), corner(br.top_right), corner(br.bottom_right), corner(br.bottom_left)};

    // Scrolling: clamp the position to the content on scrolling axes; other axes do not scroll.
    glm::vec2 max_scroll = glm::max(sc.content - sc.size, glm::vec2(0)) / scale;
    glm::vec2 scroll = n.scroll;
    if (!std::isfinite(scroll.x)) scroll.x = 0;
    if (!std::isfinite(scroll.y)) scroll.y = 0;
    scroll.x = n.style.overflow.x == OverflowAxis::Scroll ? std::clamp(scroll.x, 0.0f, max_scroll.x) : 0.0f;
    scroll.y = n.style.overflow.y == OverflowAxis::Scroll ? std::clamp(scroll.y, 0.0f, max_scroll.y) : 0.0f;
    if (scroll != n.scroll) n.scroll = scroll;
    const glm::vec2 scroll_px = round_px(scroll * scale);

    for (std::size_t i = 0; i < n.children.size(); ++i) {
        const NodeId k = n.children[i];
        if (w.tree.get(k).style.display != Display::None && w.scratch[k.index].laid_out)
            place(w, k, abs, scroll_px, cam, cam_id);
    }
}

void transform_and_clip(UiTree& tree, NodeId id, const Affine2& parent_global, glm::vec2 parent_centre,
                        std::optional<Rect> clip, bool parent_visible, const std::vector<bool>& displayed) {
    Node& n = tree.get(id);
    auto& c = n.computed;
    const glm::vec2 centre = c.position + c.size * 0.5f;
    const float scale = 1.0f / c.inverse_scale_factor;
    const glm::vec2 t{resolve(n.transform.translate_x, c.size.x, {}, scale).value_or(0),
                      resolve(n.transform.translate_y, c.size.y, {}, scale).value_or(0)};
    const float rotation = n.transform.rotation;
    const float cs = rotation == 0 ? 1.0f : std::cos(rotation), sn = rotation == 0 ? 0.0f : std::sin(rotation);
    // y points down, so a positive angle turns clockwise on screen.
    const glm::mat2 rot{glm::vec2(cs, sn), glm::vec2(-sn, cs)};
    const glm::mat2 scl{glm::vec2(n.transform.scale.x, 0), glm::vec2(0, n.transform.scale.y)};
    n.global_transform = parent_global * Affine2{rot * scl, centre - parent_centre + t};

    n.inherited_visible = n.visibility == Visibility::Visible ||
                          (n.visibility == Visibility::Inherited && parent_visible);
    n.clip = clip;
    // The node's box on screen: the bounds of its transformed corners.
    auto bounds = [&](glm::vec2 lo, glm::vec2 hi) {
        const glm::vec2 pts[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        Rect r{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
        for (auto p : pts) {
            const glm::vec2 q = n.global_transform.apply(p);
            r.min = glm::min(r.min, q);
            r.max = glm::max(r.max, q);
        }
        return r;
    };
    const glm::vec2 half = c.size * 0.5f;
    n.clipped_away = clip && !(c.size.x == 0 || c.size.y == 0) && bounds(-half, half).intersect(*clip).empty();

    std::optional<Rect> child_clip = clip;
    const bool cx = n.style.overflow.x != OverflowAxis::Visible, cy = n.style.overflow.y != OverflowAxis::Visible;
    if (cx || cy) {
        // Children are clipped to the padding box on the clipped axes.
        const Rect pad = bounds(-half + glm::vec2(c.border[0], c.border[2]), half - glm::vec2(c.border[1], c.border[3]));
        Rect r{glm::vec2(-1e9f), glm::vec2(1e9f)};
        if (cx) { r.min.x = pad.min.x; r.max.x = pad.max.x; }
        if (cy) { r.min.y = pad.min.y; r.max.y = pad.max.y; }
        child_clip = clip ? clip->intersect(r) : r;
    }
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        const NodeId k = n.children[i];
        if (displayed[k.index])
            transform_and_clip(tree, k, n.global_transform, centre, child_clip, n.inherited_visible, displayed);
    }
}

void stack_context(UiTree& tree, NodeId id, std::vector<NodeId>& out, const std::vector<bool>& displayed) {
    out.push_back(id);
    const auto& children = tree.get(id).children;
    bool plain = true;  // no z-index among the children: tree order, nothing to sort
    for (NodeId k : children)
        if (const Node& c = tree.get(k); c.z_index != 0 || c.global_z_index) plain = false;
    if (plain) {
        for (NodeId k : children)
            if (displayed[k.index]) stack_context(tree, k, out, displayed);
        return;
    }
    std::vector<NodeId> kids;
    for (NodeId k : tree.get(id).children)
        if (displayed[k.index] && !tree.get(k).global_z_index) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(),
                     [&](NodeId a, NodeId b) { return tree.get(a).z_index < tree.get(b).z_index; });
    for (NodeId k : kids) stack_context(tree, k, out, displayed);
}

}  // namespace

}  // namespace engine::ui

struct engine::ui::detail::LayoutMemory {
    std::vector<Scratch> scratch;
    std::vector<bool> displayed;
};

namespace engine::ui {

void update_layout(UiTree& tree) {
    if (tree.camera_count() == 0) tree.add_camera(Camera{.default_ui = true});
    std::size_t slots = 0;
    tree.for_each([&](NodeId id, Node&) { slots = std::max<std::size_t>(slots, id.index + 1); });
    if (!tree.layout_memory) tree.layout_memory = std::make_shared<LayoutMemory>();
    std::vector<Scratch>& scratch = tree.layout_memory->scratch;
    std::vector<bool>& displayed = tree.layout_memory->displayed;
    // Kept from the last frame for its memory only: nothing measured then is trusted now.
    scratch.resize(slots);
    for (Scratch& sc : scratch) {
        sc.cached = sc.next = 0;
        sc.laid_out = false;
    }
    displayed.assign(slots, false);
    const CameraId fallback = tree.default_camera();

    Walk walk{tree, scratch, displayed};
    const std::vector<NodeId> roots = tree.roots();
    for (NodeId root : roots) {
        Node& r = tree.get(root);
        CameraId cam_id = r.target_camera && r.target_camera->index < tree.camera_count() ? *r.target_camera : fallback;
        if (r.camera_entity) {
            const std::optional<CameraId> named = tree.camera_of(*r.camera_entity);
            if (!named) continue;
            cam_id = *named;
        }
        const Camera cam = tree.camera(cam_id);
        if (r.style.display == Display::None) continue;
        Ctx ctx{tree, cam.scale_factor, cam.physical_size, scratch};
        ctx.prepare(root);
        // A root is placed in its camera's view as an absolutely positioned box would be.
        const Opt2 vp{cam.physical_size.x, cam.physical_size.y};
        const Style& st = r.style;
        const Sides m = ctx.edges(st.margin, vp.w);
        const Opt l = ctx.res(st.left, vp.w), rt = ctx.res(st.right, vp.w), t = ctx.res(st.top, vp.h), b = ctx.res(st.bottom, vp.h);
        Opt w = ctx.res(st.width, vp.w), h = ctx.res(st.height, vp.h);
        if (!w && l && rt) w = std::max(*vp.w - *l - *rt - m.x(), 0.0f);
        if (!h && t && b) h = std::max(*vp.h - *t - *b - m.y(), 0.0f);
        const Opt2 avail{w ? w : Opt(std::max(*vp.w - l.value_or(0) - rt.value_or(0) - m.x(), 0.0f)),
                         h ? h : Opt(std::max(*vp.h - t.value_or(0) - b.value_or(0) - m.y(), 0.0f))};
        const glm::vec2 sz = ctx.compute(root, Opt2{w, h}, vp, avail, false);
        ctx.compute(root, Opt2{sz.x, sz.y}, vp, Opt2{sz.x, sz.y}, true);
        scratch[root.index].local = {l ? *l + m.l : (rt ? *vp.w - *rt - sz.x - m.r : m.l),
                                     t ? *t + m.t : (b ? *vp.h - *b - sz.y - m.b : m.t)};
        place(walk, root, cam.origin, glm::vec2(0), cam, cam_id);
        transform_and_clip(tree, root, Affine2{}, glm::vec2(0), std::nullopt, true, displayed);
    }
    // Stacking: roots and globally lifted nodes by their global z (else z-index), each followed by
    // its descendants ordered by z-index among siblings.
    std::vector<std::pair<int, NodeId>> lifted;
    tree.for_each([&](NodeId id, Node& n) {
        if (!displayed[id.index]) {
            n.computed.size = glm::vec2(0);
            n.computed.content_size = glm::vec2(0);
        } else if (n.global_z_index && tree.alive(n.parent)) {
            lifted.emplace_back(*n.global_z_index, id);
        }
    });
    std::vector<std::pair<int, NodeId>> contexts;
    for (NodeId root : roots)
        if (displayed[root.index]) {
            const Node& r = tree.get(root);
            contexts.emplace_back(r.global_z_index.value_or(r.z_index), root);
        }
    // Lifted nodes keep tree order among equals: order them by their place in a depth-first walk.
    // Roots alone are in that order already, and the sort below is stable.
    std::vector<std::uint32_t> order(lifted.empty() ? 0 : slots, 0);
    if (!lifted.empty()) {
        std::uint32_t k = 0;
        std::vector<NodeId> todo(roots.rbegin(), roots.rend());
        while (!todo.empty()) {
            NodeId id = todo.back();
            todo.pop_back();
            order[id.index] = k++;
            const auto& kids = tree.get(id).children;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(*it);
        }
    }
    contexts.insert(contexts.end(), lifted.begin(), lifted.end());
    std::stable_sort(contexts.begin(), contexts.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return !order.empty() && order[a.second.index] < order[b.second.index];
    });
    tree.stack.clear();
    for (const auto& [z, id] : contexts) stack_context(tree, id, tree.stack, displayed);
    for (std::uint32_t i = 0; i < tree.stack.size(); ++i) tree.get(tree.stack[i]).computed.stack_index = i;
}

}  // namespace engine::ui
