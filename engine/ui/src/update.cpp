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
    // Keeping what did not change: subtrees off the changed paths whose inputs are as they were
    // last frame are skipped.
    bool incremental = false;
    std::uint32_t frame = 0;
};

// Nearest whole pixel, halves away from zero (as std::round, without the library call).
inline float round_px(float v) {
    if (!(std::abs(v) < 1e18f)) return std::isnan(v) ? 0.0f : v; // beyond whole numbers' reach
    return static_cast<float>(static_cast<long long>(v + (v < 0 ? -0.5f : 0.5f)));
}
inline glm::vec2 round_px(glm::vec2 v) { return {round_px(v.x), round_px(v.y)}; }

bool same(const Affine2& a, const Affine2& b) { return a.matrix == b.matrix && a.translation == b.translation; }

void place_children(Walk& w, const Node& n, glm::vec2 abs, glm::vec2 scroll_px, const Camera& cam, CameraId cam_id);

// Whole physical pixels for edges: neighbours share their edges exactly.
void place(Walk& w, NodeId id, glm::vec2 parent_abs, glm::vec2 parent_scroll_px, const Camera& cam, CameraId cam_id) {
    Scratch& sc = w.scratch[id.index];
    const glm::vec2 abs = parent_abs + sc.local - parent_scroll_px;
    // Not laid out again and not moved: the whole subtree is where it was.
    if (w.incremental && !sc.on_path && sc.performed_at != w.frame && sc.placed_abs == abs) return;
    sc.placed_abs = abs;
    sc.placed_at = w.frame;
    ++w.tree.last_layout.placed;
    Node& n = w.tree.linked(id);
    w.displayed[id.index] = true;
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
        const Opt pw = n.parent ? Opt(w.tree.linked(n.parent).computed.size.x) : Opt(vp.x);
        auto side = [&](Val v) { return resolve(v, pw, vp, scale).value_or(0); };
        c.border = {side(n.style.border.left), side(n.style.border.right), side(n.style.border.top),
                    side(n.style.border.bottom)};
        c.padding = {side(n.style.padding.left), side(n.style.padding.right), side(n.style.padding.top),
                     side(n.style.padding.bottom)};
    }
    const float smaller = std::min(c.size.x, c.size.y);
    auto corner = [&](Val v) {
        float r = resolve(v, smaller, vp, scale).value_or(0);
        if (!(r > 0)) return 0.0f; // NaN and negatives
        return std::min(r, smaller * 0.5f);
    };
    const auto& br = n.style.border_radius;
    if (br == Corners{}) c.radius = {}; // square corners, the common case, resolve to nothing
    else c.radius = {corner(br.top_left), corner(br.top_right), corner(br.bottom_right), corner(br.bottom_left)};

    // Scrolling: clamp the position to the content on scrolling axes; other axes do not scroll. A
    // node anchored to its end keeps its distance from the end of the content as laid out now.
    const Overflow overflow = sc.box.overflow; // beside the flags, not in the node's style
    const bool scrolls = overflow.x == OverflowAxis::Scroll || overflow.y == OverflowAxis::Scroll;
    if (!scrolls) {
        if (n.scroll != glm::vec2(0)) n.scroll = glm::vec2(0);
        place_children(w, n, abs, glm::vec2(0), cam, cam_id);
        return;
    }
    glm::vec2 max_scroll = glm::max(sc.content - sc.size, glm::vec2(0)) / scale;
    glm::vec2 scroll = n.scroll;
    if (n.scroll_from_end) {
        const float d = *n.scroll_from_end;
        scroll.y = max_scroll.y - (std::isfinite(d) ? std::max(d, 0.0f) : 0.0f);
    }
    if (!std::isfinite(scroll.x)) scroll.x = 0;
    if (!std::isfinite(scroll.y)) scroll.y = 0;
    scroll.x = overflow.x == OverflowAxis::Scroll ? std::clamp(scroll.x, 0.0f, max_scroll.x) : 0.0f;
    scroll.y = overflow.y == OverflowAxis::Scroll ? std::clamp(scroll.y, 0.0f, max_scroll.y) : 0.0f;
    if (scroll != n.scroll) n.scroll = scroll;
    place_children(w, n, abs, round_px(scroll * scale), cam, cam_id);
}

void place_children(Walk& w, const Node& n, glm::vec2 abs, glm::vec2 scroll_px, const Camera& cam, CameraId cam_id) {
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        const NodeId k = n.children[i];
        if (w.scratch[k.index].box.display != Display::None && w.scratch[k.index].laid_out)
            place(w, k, abs, scroll_px, cam, cam_id);
    }
}

struct Inherited {
    Affine2 global{};
    glm::vec2 centre{0};
    std::optional<Rect> clip;
    bool visible = true;
    float opacity = 1;
};

void transform_and_clip(Walk& w, NodeId id, const Inherited& from) {
    Scratch& sc = w.scratch[id.index];
    if (w.incremental && !sc.on_path && sc.placed_at != w.frame && sc.t_valid && same(sc.t_global, from.global) &&
        sc.t_centre == from.centre && sc.t_clip == from.clip && sc.t_visible == from.visible &&
        sc.t_opacity == from.opacity)
        return; // nothing it inherits moved: the subtree is as it was
    sc.t_valid = true;
    sc.t_global = from.global;
    sc.t_centre = from.centre;
    sc.t_clip = from.clip;
    sc.t_visible = from.visible;
    sc.t_opacity = from.opacity;

    Node& n = w.tree.linked(id);
    auto& c = n.computed;
    const glm::vec2 centre = c.position + c.size * 0.5f;
    const float scale = 1.0f / c.inverse_scale_factor;
    if (n.transform == NodeTransform{}) {
        // Untransformed, as most nodes are: the parent's map moved to the node's centre.
        n.global_transform = {from.global.matrix, from.global.apply(centre - from.centre)};
    } else {
        const glm::vec2 t{resolve(n.transform.translate_x, c.size.x, {}, scale).value_or(0),
                          resolve(n.transform.translate_y, c.size.y, {}, scale).value_or(0)};
        const float rotation = n.transform.rotation;
        const float cs = rotation == 0 ? 1.0f : std::cos(rotation), sn = rotation == 0 ? 0.0f : std::sin(rotation);
        // y points down, so a positive angle turns clockwise on screen.
        const glm::mat2 rot{glm::vec2(cs, sn), glm::vec2(-sn, cs)};
        const glm::mat2 scl{glm::vec2(n.transform.scale.x, 0), glm::vec2(0, n.transform.scale.y)};
        n.global_transform = from.global * Affine2{rot * scl, centre - from.centre + t};
    }

    n.inherited_visible =
        n.visibility == Visibility::Visible || (n.visibility == Visibility::Inherited && from.visible);
    const float own = std::isfinite(n.opacity) ? std::clamp(n.opacity, 0.0f, 1.0f) : 1.0f;
    c.opacity = own * from.opacity;
    n.clip = from.clip;
    // The node's box on screen: the bounds of its transformed corners.
    const bool axis_aligned = n.global_transform.matrix == glm::mat2(1.0f);
    auto bounds = [&](glm::vec2 lo, glm::vec2 hi) {
        if (axis_aligned) {
            const glm::vec2 a = lo + n.global_transform.translation, b = hi + n.global_transform.translation;
            return Rect{glm::min(a, b), glm::max(a, b)};
        }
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
    n.clipped_away =
        from.clip && !(c.size.x == 0 || c.size.y == 0) && bounds(-half, half).intersect(*from.clip).empty();

    Inherited down{n.global_transform, centre, from.clip, n.inherited_visible, c.opacity};
    const Overflow overflow = sc.box.overflow;
    const bool cx = overflow.x != OverflowAxis::Visible, cy = overflow.y != OverflowAxis::Visible;
    if (cx || cy) {
        // Children are clipped to the padding box on the clipped axes.
        const Rect pad =
            bounds(-half + glm::vec2(c.border[0], c.border[2]), half - glm::vec2(c.border[1], c.border[3]));
        Rect r{glm::vec2(-1e9f), glm::vec2(1e9f)};
        if (cx) {
            r.min.x = pad.min.x;
            r.max.x = pad.max.x;
        }
        if (cy) {
            r.min.y = pad.min.y;
            r.max.y = pad.max.y;
        }
        down.clip = from.clip ? from.clip->intersect(r) : r;
    }
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        const NodeId k = n.children[i];
        if (w.displayed[k.index]) transform_and_clip(w, k, down);
    }
}

void stack_context(UiTree& tree, NodeId id, std::vector<NodeId>& out, const std::vector<bool>& displayed) {
    out.push_back(id);
    const auto& children = tree.linked(id).children;
    bool plain = true; // no z-index among the children: tree order, nothing to sort
    for (NodeId k : children)
        if (const Node& c = tree.linked(k); c.z_index != 0 || c.global_z_index) plain = false;
    if (plain) {
        for (NodeId k : children)
            if (displayed[k.index]) stack_context(tree, k, out, displayed);
        return;
    }
    std::vector<NodeId> kids;
    for (NodeId k : tree.linked(id).children)
        if (displayed[k.index] && !tree.linked(k).global_z_index) kids.push_back(k);
    std::stable_sort(kids.begin(), kids.end(),
                     [&](NodeId a, NodeId b) { return tree.linked(a).z_index < tree.linked(b).z_index; });
    for (NodeId k : kids) stack_context(tree, k, out, displayed);
}

// Cameras alike but for their size and place: the nodes' flags (`prepare`) stand.
bool same_but_size(const Camera& a, const Camera& b) {
    return a.order == b.order && a.scale_factor == b.scale_factor && a.active == b.active &&
           a.default_ui == b.default_ui && a.on_window == b.on_window && a.entity == b.entity;
}
bool same_camera(const Camera& a, const Camera& b) {
    return same_but_size(a, b) && a.physical_size == b.physical_size && a.origin == b.origin;
}

} // namespace

} // namespace engine::ui

struct engine::ui::detail::LayoutMemory {
    std::vector<Scratch> scratch;
    std::vector<bool> displayed;
    // What the last layout was made from; any difference lays everything out anew.
    std::uint32_t frame = 0;
    bool laid_out = false;
    std::uint64_t hierarchy_version = 0;
    std::vector<Camera> cameras;
    const text::TextSystem* text = nullptr;
    std::uint64_t fonts_version = 0;
    std::vector<NodeId> path;         // this frame's changed nodes and their ancestors
    std::deque<ContainerLists> pools; // the containers' working lists (`Ctx::pools`)
};

namespace engine::ui {

namespace {

// The changed nodes and their ancestors, each once, flagged on_path, in mem.path; their roots in
// `roots`. False when a change needs everything laid out anew (a node shown or hidden, a root on
// another camera); `restack` when one moved in the stacking order.
bool collect_paths(UiTree& tree, LayoutMemory& mem, std::vector<NodeId>& roots, bool& restack) {
    std::vector<Scratch>& scratch = mem.scratch;
    for (std::uint32_t i : tree.changed_slots()) {
        const NodeId changed = tree.id_at(i);
        if (!changed) continue;
        const Node& n = std::as_const(tree).get(changed);
        const Scratch& sc = scratch[i];
        if (n.style.display != sc.s_display || n.style.position != sc.s_position || n.target_camera != sc.s_camera ||
            n.camera_entity != sc.s_camera_entity)
            return false;
        if (n.z_index != sc.s_z || n.global_z_index != sc.s_global_z) restack = true;
        NodeId at = changed;
        while (true) {
            Scratch& a = scratch[at.index];
            if (a.on_path) break;
            a.on_path = true;
            mem.path.push_back(at);
            const NodeId up = std::as_const(tree).get(at).parent;
            if (!tree.alive(up)) {
                roots.push_back(at);
                break;
            }
            at = up;
        }
    }
    return true;
}

// Prepares the changed nodes under `root` again, deepest first (a node's flags depend on its
// children's), on the root's camera.
void prepare_paths(Ctx& ctx, UiTree& tree, const std::vector<NodeId>& path, NodeId root) {
    std::vector<std::pair<int, NodeId>> deep;
    for (NodeId p : path) {
        int depth = 0;
        NodeId top = p;
        for (NodeId a = tree.quiet(p).parent; tree.alive(a); a = tree.quiet(a).parent) {
            ++depth;
            top = a;
        }
        if (top == root) deep.emplace_back(depth, p);
    }
    std::sort(deep.begin(), deep.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, p] : deep) ctx.prepare_one(p);
}

// Puts on the changed paths, to be laid out again, the nodes under `root` that read the view's size
// through view units: each has its ancestors among them, so the walk stops where none does.
void add_view_readers(std::vector<Scratch>& scratch, UiTree& tree, NodeId root, std::vector<NodeId>& path) {
    std::vector<NodeId> todo{root};
    while (!todo.empty()) {
        const NodeId id = todo.back();
        todo.pop_back();
        Scratch& sc = scratch[id.index];
        if (!sc.reads_view) continue;
        if (!sc.on_path) {
            sc.on_path = true;
            sc.cached = sc.next = 0;
            sc.laid_out = false;
            path.push_back(id);
        }
        for (NodeId k : tree.linked(id).children) todo.push_back(k);
    }
}

// Remembers what decides whether the next frame may keep this one's results.
void snapshot(const Node& n, Scratch& sc) {
    sc.s_display = n.style.display;
    sc.s_position = n.style.position;
    sc.s_camera = n.target_camera;
    sc.s_camera_entity = n.camera_entity;
    sc.s_z = n.z_index;
    sc.s_global_z = n.global_z_index;
}

} // namespace

void update_layout(UiTree& tree) {
    if (tree.camera_count() == 0) tree.add_camera(Camera{.default_ui = true});
    const std::size_t slots = tree.slot_count();
    if (!tree.layout_memory) tree.layout_memory = std::make_shared<LayoutMemory>();
    LayoutMemory& mem = *tree.layout_memory;
    std::vector<Scratch>& scratch = mem.scratch;
    std::vector<bool>& displayed = mem.displayed;
    scratch.resize(slots);
    displayed.resize(slots, false);

    // What may be kept: nothing when the hierarchy, a camera, the text system or its faces changed.
    std::vector<Camera> cameras;
    cameras.reserve(tree.camera_count());
    for (std::uint32_t i = 0; i < tree.camera_count(); ++i) cameras.push_back(tree.camera(CameraId{i}));
    const std::uint64_t fonts_version = tree.text ? tree.text->fonts().generation() + tree.text->fonts().size() : 0;
    const bool faces_changed = tree.text != mem.text || fonts_version != mem.fonts_version;
    bool full = !mem.laid_out || tree.hierarchy_version() != mem.hierarchy_version || faces_changed ||
                cameras.size() != mem.cameras.size();
    for (std::size_t i = 0; !full && i < cameras.size(); ++i) full = !same_camera(cameras[i], mem.cameras[i]);
    // A window resized reaches every root again, but what each node's style and children make of
    // it (`prepare`) stands: only the nodes that changed need it again. Nor do the results of a
    // subtree change where its constraints did not and nothing in it reads the view's size: the
    // resize is laid out as a change of the roots' constraints (`resize`), keeping those.
    bool keep_flags = mem.laid_out && tree.hierarchy_version() == mem.hierarchy_version && !faces_changed &&
                      cameras.size() == mem.cameras.size();
    for (std::size_t i = 0; keep_flags && i < cameras.size(); ++i)
        keep_flags = same_but_size(cameras[i], mem.cameras[i]);

    tree.last_layout = UiTree::LayoutStats{};
    std::vector<NodeId> dirty_roots;
    bool restack = false;
    for (NodeId p : mem.path) scratch[p.index].on_path = false;
    mem.path.clear();
    if (!full) {
        if (tree.changed_slots().empty()) return; // nothing changed: every result stands
        full = !collect_paths(tree, mem, dirty_roots, restack);
        if (full) {
            for (NodeId p : mem.path) scratch[p.index].on_path = false;
            mem.path.clear();
            keep_flags = false;
        }
    } else if (keep_flags && !tree.changed_slots().empty()) {
        std::vector<NodeId> changed_roots;
        keep_flags = collect_paths(tree, mem, changed_roots, restack);
        if (!keep_flags) {
            for (NodeId p : mem.path) scratch[p.index].on_path = false;
            mem.path.clear();
        }
    }
    const bool resize = full && keep_flags;
    ++mem.frame;
    tree.last_layout.full = full;
    mem.laid_out = true;
    mem.hierarchy_version = tree.hierarchy_version();
    mem.cameras = std::move(cameras);
    mem.text = tree.text;
    mem.fonts_version = fonts_version;

    if (full && !resize) {
        // Kept from the last frame for its memory only: nothing measured then is trusted now.
        for (Scratch& sc : scratch) {
            sc.cached = sc.next = 0;
            sc.laid_out = false;
            if (faces_changed) sc.text_memo.reset(); // its layouts may have other glyphs now
        }
        displayed.assign(slots, false);
        restack = true;
    } else {
        for (NodeId p : mem.path) {
            Scratch& sc = scratch[p.index];
            sc.cached = sc.next = 0;
            sc.laid_out = false;
        }
    }
    const CameraId fallback = tree.default_camera();

    // On the kept flags nothing shown was hidden nor the reverse: the stacking order stands unless
    // a z-index moved (`restack`), and what was shown is still.
    Walk walk{tree, scratch, displayed, !full || resize, mem.frame};
    const std::vector<NodeId> roots = full ? tree.roots() : dirty_roots;
    for (NodeId root : roots) {
        Node& r = tree.quiet(root);
        CameraId cam_id = r.target_camera && r.target_camera->index < tree.camera_count() ? *r.target_camera : fallback;
        if (r.camera_entity) {
            const std::optional<CameraId> named = tree.camera_of(*r.camera_entity);
            if (!named) continue;
            cam_id = *named;
        }
        const Camera cam = tree.camera(cam_id);
        if (r.style.display == Display::None) continue;
        Ctx ctx{tree, cam.scale_factor, cam.physical_size, scratch, mem.pools};
        ctx.incremental = walk.incremental;
        ctx.frame = mem.frame;
        if (full && !keep_flags) ctx.prepare(root);
        else prepare_paths(ctx, tree, mem.path, root);
        if (resize) add_view_readers(scratch, tree, root, mem.path);
        // A root is placed in its camera's view as an absolutely positioned box would be.
        const Opt2 vp{cam.physical_size.x, cam.physical_size.y};
        const Style& st = r.style;
        const Sides m = ctx.edges(st.margin, vp.w);
        const Opt l = ctx.res(st.left, vp.w), rt = ctx.res(st.right, vp.w), t = ctx.res(st.top, vp.h),
                  b = ctx.res(st.bottom, vp.h);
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
        transform_and_clip(walk, root, Inherited{});
    }
    for (NodeId p : mem.path) snapshot(std::as_const(tree).get(p), scratch[p.index]);
    tree.take_changes();
    if (!restack) return;

    // Stacking: roots and globally lifted nodes by their global z (else z-index), each followed by
    // its descendants ordered by z-index among siblings.
    std::vector<std::pair<int, NodeId>> lifted;
    tree.for_each_quiet([&](NodeId id, Node& n) {
        snapshot(n, scratch[id.index]);
        if (!displayed[id.index]) {
            n.computed.size = glm::vec2(0);
            n.computed.content_size = glm::vec2(0);
        } else if (n.global_z_index && tree.alive(n.parent)) {
            lifted.emplace_back(*n.global_z_index, id);
        }
    });
    const std::vector<NodeId>& all_roots = tree.roots();
    std::vector<std::pair<int, NodeId>> contexts;
    for (NodeId root : all_roots)
        if (displayed[root.index]) {
            const Node& r = std::as_const(tree).get(root);
            contexts.emplace_back(r.global_z_index.value_or(r.z_index), root);
        }
    // Lifted nodes keep tree order among equals: order them by their place in a depth-first walk.
    // Roots alone are in that order already, and the sort below is stable.
    std::vector<std::uint32_t> order(lifted.empty() ? 0 : slots, 0);
    if (!lifted.empty()) {
        std::uint32_t k = 0;
        std::vector<NodeId> todo(all_roots.rbegin(), all_roots.rend());
        while (!todo.empty()) {
            NodeId id = todo.back();
            todo.pop_back();
            order[id.index] = k++;
            const auto& kids = std::as_const(tree).get(id).children;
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
    for (std::uint32_t i = 0; i < tree.stack.size(); ++i) tree.linked(tree.stack[i]).computed.stack_index = i;
}

} // namespace engine::ui
