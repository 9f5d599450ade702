/*
 * Keeps the UI nodes in reusable slots and links them into trees, with the cameras and event
 * observers beside them. A live node is in its parent's child list, in `roots_`, or loose in
 * neither, and the linking methods move it between these states. Changes of structure raise
 * `hierarchy_version_`, which `update_layout` compares with the value it last saw to decide on a
 * full layout. Events run a node's observers and the global ones, then may climb the parent links.
 */
#include <engine/ui/tree.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine::ui {

void UiTree::dead_node() { throw std::out_of_range("dead UI node"); }

std::optional<Affine2> Affine2::inverse() const {
    const float det = glm::determinant(matrix);
    // Written as a negation so that a NaN determinant is refused too, along with nearly flat
    // matrices.
    if (!(std::abs(det) > 1e-12f)) return std::nullopt;
    const glm::mat2 inv = glm::inverse(matrix);
    // Undoes the translation after the matrix: a scale of 2 with translation 10 gives a scale of
    // 0.5 with translation -5.
    return Affine2{inv, -(inv * translation)};
}

NodeId UiTree::spawn(Style style, NodeId parent) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    ++hierarchy_version_;
    s.alive = true;
    s.node = Node{};
    s.node.style = std::move(style);
    s.observers.clear();
    ++live_;
    // The slot's current generation goes into the id, so an id from an earlier use of the slot
    // differs from this one.
    const NodeId id{index, s.generation};
    if (alive(parent)) {
        slots_[index].node.parent = parent;
        get(parent).children.push_back(id);
    } else {
        roots_.push_back(id);
    }
    return id;
}

// Leaves the node loose, in no list: the caller must link it again or retire it, and raise the
// version itself.
void UiTree::unlink(NodeId child) {
    Node& c = get(child);
    if (Node* p = find(c.parent)) {
        std::erase(p->children, child);
    } else {
        std::erase(roots_, child);
    }
    c.parent = NodeId{};
}

void UiTree::despawn(NodeId id) {
    if (!alive(id)) return;
    ++hierarchy_version_;
    unlink(id);
    std::vector<NodeId> todo{id};
    while (!todo.empty()) {
        const NodeId n = todo.back();
        todo.pop_back();
        if (!alive(n)) continue;
        Slot& s = slots_[n.index];
        // The children are queued before the node is reset below, which empties its list.
        for (NodeId c : s.node.children) todo.push_back(c);
        if (focus.node == n) focus = InputFocus{};
        s.alive = false;
        ++s.generation;
        s.node = Node{};
        s.observers.clear();
        free_.push_back(n.index);
        --live_;
    }
}

void UiTree::add_child(NodeId parent, NodeId child) {
    if (!alive(parent) || !alive(child) || is_ancestor_or_self(child, parent)) return;
    insert_child(parent, get(parent).children.size(), child);
}

void UiTree::insert_child(NodeId parent, std::size_t index, NodeId child) {
    if (!alive(parent) || !alive(child) || is_ancestor_or_self(child, parent)) return;
    ++hierarchy_version_;
    // Unlinking comes before the index is clamped, so within one parent the index counts the list
    // without the child: moving a in [a, b, c] to 3 clamps to 2 and gives [b, c, a].
    unlink(child);
    auto& kids = get(parent).children;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(index, kids.size())), child);
    get(child).parent = parent;
}

void UiTree::detach(NodeId child) {
    // Roots and loose nodes both stop here; `make_root` is what brings a loose node back.
    if (!alive(child) || !alive(get(child).parent)) return;
    ++hierarchy_version_;
    unlink(child);
    roots_.push_back(child);
}

void UiTree::make_root(NodeId node) {
    if (!alive(node)) return;
    if (alive(get(node).parent)) unlink(node);
    else if (std::find(roots_.begin(), roots_.end(), node) != roots_.end()) return;
    ++hierarchy_version_;
    get(node).parent = NodeId{};
    roots_.push_back(node);
}

void UiTree::set_children(NodeId parent, const std::vector<NodeId>& children) {
    if (!alive(parent)) return;
    std::vector<NodeId> list;
    list.reserve(children.size());
    for (NodeId c : children) {
        // Dead nodes, and those that would close a loop above `parent`, are dropped from the list.
        if (!alive(c) || is_ancestor_or_self(c, parent)) continue;
        if (get(c).parent != parent) {
            unlink(c);
            get(c).parent = parent;
        }
        list.push_back(c);
    }
    if (list == std::as_const(*this).get(parent).children) return; // the same children: nothing moved
    ++hierarchy_version_;
    // Children left out stay alive but loose: they are not made roots, so layout no longer reaches
    // them.
    for (NodeId old : get(parent).children)
        if (alive(old) && get(old).parent == parent && std::find(list.begin(), list.end(), old) == list.end())
            get(old).parent = NodeId{};
    get(parent).children = std::move(list);
}

void UiTree::loosen_children(NodeId parent) {
    if (!alive(parent)) return;
    if (!std::as_const(*this).get(parent).children.empty()) ++hierarchy_version_;
    for (NodeId c : get(parent).children)
        if (alive(c)) get(c).parent = NodeId{};
    get(parent).children.clear();
}

bool UiTree::is_ancestor_or_self(NodeId ancestor, NodeId node) const {
    // Ends because the linking methods refuse loops by this same test.
    for (NodeId n = node; alive(n); n = get(n).parent)
        if (n == ancestor) return true;
    return false;
}

CameraId UiTree::add_camera(Camera c) {
    cameras_.push_back(c);
    return CameraId{static_cast<std::uint32_t>(cameras_.size() - 1)};
}

CameraId UiTree::default_camera() const {
    for (std::uint32_t i = 0; i < cameras_.size(); ++i)
        if (cameras_[i].default_ui) return CameraId{i};
    // Returned even when there are no cameras; `update_layout` adds one before it asks.
    return CameraId{0};
}

std::optional<CameraId> UiTree::camera_of(std::uint64_t entity) const {
    for (std::uint32_t i = 0; i < cameras_.size(); ++i)
        if (cameras_[i].entity == entity) return CameraId{i};
    return std::nullopt;
}

void UiTree::observe(NodeId node, EventKind kind, Observer o) {
    if (!alive(node)) return;
    slots_[node.index].observers.emplace_back(kind, std::make_shared<Observer>(std::move(o)));
}

void UiTree::observe_global(EventKind kind, Observer o) {
    global_.emplace_back(kind, std::make_shared<Observer>(std::move(o)));
}

void UiTree::trigger(Event e, bool bubble) {
    e.current = e.target;
    while (true) {
        // Copies: observers may spawn, despawn or add observers.
        std::vector<std::shared_ptr<Observer>> run;
        if (alive(e.current))
            for (auto& [k, o] : slots_[e.current.index].observers)
                if (k == e.kind) run.push_back(o);
        // Global observers run again at each node the event climbs to, and once even for a dead
        // target.
        for (auto& [k, o] : global_)
            if (k == e.kind) run.push_back(o);
        for (auto& o : run) (*o)(*this, e);
        // Checked after the whole batch, as an observer may have despawned the current node.
        if (!bubble || !e.propagate || !alive(e.current)) return;
        const NodeId up = get(e.current).parent;
        if (!alive(up)) return;
        e.current = up;
    }
}

} // namespace engine::ui
