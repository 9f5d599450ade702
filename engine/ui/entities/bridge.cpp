// UI nodes as entities: the hooks that make and remove nodes, the component copies, the sync.
#include "bridge.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/interact.hpp>

#include <algorithm>
#include <utility>

namespace engine::ui {

namespace {

using detail::Mirror;
using detail::Parts;
using detail::UiBridge;

// ---- the fields each component fills (null: the component was removed)

template <class T> std::optional<T> opt(const T* v) { return v ? std::optional<T>(*v) : std::nullopt; }

void put(Node& n, const Style* v) { n.style = v ? *v : Style{}; }
void put(Node& n, const TextBlock* v) { n.text = opt(v); }
void put(Node& n, const EditableText* v) { n.editable = opt(v); }
void put(Node& n, const NodeTransform* v) { n.transform = v ? *v : NodeTransform{}; }
void put(Node& n, const Visibility* v) { n.visibility = v ? *v : Visibility::Inherited; }
void put(Node& n, const Pickable* v) { n.pickable = v ? *v : Pickable{}; }
void put(Node& n, const TabGroup* v) { n.tab_group = opt(v); }
void put(Node& n, const CursorStyle* v) { n.cursor = v ? *v : CursorStyle{}; }
void put(Node& n, const ZIndex* v) { n.z_index = v ? v->value : 0; }
void put(Node& n, const GlobalZIndex* v) { n.global_z_index = v ? std::optional<int>(v->value) : std::nullopt; }
void put(Node& n, const BackgroundColor* v) { n.background = v ? v->color : Color{}; }
void put(Node& n, const BorderColor* v) { n.border_color = v ? v->color : Color{}; }
void put(Node& n, const BoxShadows* v) { n.shadows = v ? v->list : std::vector<BoxShadow>{}; }
void put(Node& n, const UiImage* v) { n.image = v ? std::optional<ImageRef>(v->image) : std::nullopt; }
void put(Node& n, const TabIndex* v) { n.tab_index = v ? std::optional<int>(v->value) : std::nullopt; }
void put(Node& n, const TargetCamera* v) {
    n.camera_entity = v ? std::optional<std::uint64_t>(v->camera.bits()) : std::nullopt;
}
void put(Node& n, const ScrollPosition* v) { n.scroll = v ? v->offset : glm::vec2(0); }
void put(Node& n, const Opacity* v) { n.opacity = v ? v->value : 1.0f; }
void put(Node& n, const ScrollFromEnd* v) { n.scroll_from_end = v ? std::optional<float>(v->distance) : std::nullopt; }
void put(Node& n, const SliderThumb* v) { n.slider_thumb = v != nullptr; }
void put(Node& n, const Checked* v) { n.checked = v != nullptr; }
void put(Node& n, const Disabled* v) { n.disabled = v != nullptr; }
void put(Node& n, const Pressed* v) { n.pressed = v != nullptr; }
// A widget component sets the node's behaviour; removing it clears only its own kind.
template <class W> void put_widget(Node& n, const W* v) {
    if (v) n.behaviour = *v;
    else if (std::holds_alternative<W>(n.behaviour)) n.behaviour = std::monostate{};
}
void put(Node& n, const Button* v) { put_widget(n, v); }
void put(Node& n, const Checkbox* v) { put_widget(n, v); }
void put(Node& n, const RadioGroup* v) { put_widget(n, v); }
void put(Node& n, const RadioButton* v) { put_widget(n, v); }
void put(Node& n, const Slider* v) { put_widget(n, v); }

template <class T> void put_erased(Node& n, const void* v) { put(n, static_cast<const T*>(v)); }

template <class T> void mirror(World& world, UiBridge& bridge) {
    bridge.mirrors.push_back(Mirror{&type_of<T>(), &put_erased<T>});
    world.on_insert<T>([](World& w, Entity e) {
        Parts p = detail::parts(w);
        if (!p) return;
        if (NodeId id = p.bridge->node(*p.tree, e)) put(p.tree->get(id), w.get<T>(e));
    });
    world.on_remove<T>([](World& w, Entity e) {
        Parts p = detail::parts(w);
        if (!p) return;
        if (NodeId id = p.bridge->node(*p.tree, e)) put(p.tree->get(id), static_cast<const T*>(nullptr));
    });
}

void mirror_all(World& world, UiBridge& bridge) {
    mirror<Style>(world, bridge);
    mirror<TextBlock>(world, bridge);
    mirror<EditableText>(world, bridge);
    mirror<NodeTransform>(world, bridge);
    mirror<Visibility>(world, bridge);
    mirror<Pickable>(world, bridge);
    mirror<TabGroup>(world, bridge);
    mirror<CursorStyle>(world, bridge);
    mirror<ZIndex>(world, bridge);
    mirror<GlobalZIndex>(world, bridge);
    mirror<BackgroundColor>(world, bridge);
    mirror<BorderColor>(world, bridge);
    mirror<BoxShadows>(world, bridge);
    mirror<UiImage>(world, bridge);
    mirror<TabIndex>(world, bridge);
    mirror<TargetCamera>(world, bridge);
    mirror<ScrollPosition>(world, bridge);
    mirror<Opacity>(world, bridge);
    mirror<ScrollFromEnd>(world, bridge);
    mirror<SliderThumb>(world, bridge);
    mirror<Checked>(world, bridge);
    mirror<Disabled>(world, bridge);
    mirror<Pressed>(world, bridge);
    mirror<Button>(world, bridge);
    mirror<Checkbox>(world, bridge);
    mirror<RadioGroup>(world, bridge);
    mirror<RadioButton>(world, bridge);
    mirror<Slider>(world, bridge);
}

// ---- nodes and their places

// The node of the entity's parent, when the parent is a UI entity.
NodeId parent_node(World& world, const Parts& p, Entity e) {
    const Entity up = world.parent(e);
    return up ? p.bridge->node(*p.tree, up) : NodeId{};
}

// The nodes of the entity's UI children, in the entity's order.
std::vector<NodeId> child_nodes(World& world, const Parts& p, Entity e) {
    std::vector<NodeId> out;
    for (Entity c : world.children(e))
        if (NodeId id = p.bridge->node(*p.tree, c)) out.push_back(id);
    return out;
}

void on_node_added(World& world, Entity e) {
    Parts p = detail::parts(world);
    if (!p) return;
    const NodeId id = p.tree->spawn(Style{}, parent_node(world, p, e));
    p.bridge->link(e, id);
    if (UiNode* n = world.get_mut<UiNode>(e)) n->id = id;
    // The components that came first fill the new node.
    Node& node = p.tree->get(id);
    for (const Mirror& m : p.bridge->mirrors)
        if (PoolBase* pool = world.find_pool(*m.type))
            if (std::uint32_t s = pool->slot(e.index); s != npos) m.put(node, pool->at(s));
    // UI children spawned before their parent became a UI node.
    if (world.has<Children>(e)) p.tree->set_children(id, child_nodes(world, p, e));
}

// Replacing the UiNode keeps the node: the id is the bridge's, not the value's.
void on_node_replaced(World& world, Entity e) {
    Parts p = detail::parts(world);
    if (!p) return;
    const NodeId id = p.bridge->node(*p.tree, e);
    if (UiNode* n = world.get_mut<UiNode>(e); n && n->id != id) n->id = id;
}

void on_node_removed(World& world, Entity e) {
    Parts p = detail::parts(world);
    if (!p) return;
    const NodeId id = p.bridge->node(*p.tree, e);
    if (!id) return;
    // The children's entities decide where their nodes go: despawned with this one, or placed
    // again at the next sync.
    for (NodeId c : p.tree->get(id).children)
        if (Entity ce = p.bridge->entity(*p.tree, c)) p.bridge->loose.push_back(ce);
    p.tree->loosen_children(id);
    p.tree->despawn(id);
    p.bridge->unlink(e, id);
}

void on_parent_set(World& world, Entity e) {
    Parts p = detail::parts(world);
    if (!p) return;
    const NodeId id = p.bridge->node(*p.tree, e);
    if (!id) return;
    // Appended: an insert at a place moves the child within the entity's list afterwards, and
    // the sync follows that order.
    if (const NodeId up = parent_node(world, p, e)) p.tree->add_child(up, id);
    else p.tree->make_root(id);
}

void on_parent_removed(World& world, Entity e) {
    Parts p = detail::parts(world);
    if (!p) return;
    const NodeId id = p.bridge->node(*p.tree, e);
    if (!id) return;
    const ChildOf* link = world.get<ChildOf>(e);
    // A parent that is being despawned leaves the child to be despawned next or orphaned: the
    // sync decides, so a despawned region does not pass through the roots node by node.
    if (link && world.alive(link->parent)) p.tree->make_root(id);
    else p.bridge->loose.push_back(e);
}

// Ticks are compared by age, as the world does.
bool newer(Tick t, Tick since, Tick now) { return static_cast<Tick>(now - t) < static_cast<Tick>(now - since); }

// The in-place writes since the last sync, into the nodes. A pool none of whose components
// changed since is skipped whole: a quiet frame costs a look per component type.
void push(World& world, UiTree& tree, UiBridge& bridge) {
    const Tick now = world.change_tick();
    const Tick since = bridge.synced;
    auto moved = [&](const PoolBase& pool) { return !bridge.ever_synced || newer(pool.last_changed, since, now); };
    for (const Mirror& m : bridge.mirrors) {
        PoolBase* pool = world.find_pool(*m.type);
        if (!pool || !moved(*pool)) continue;
        const std::size_t n = pool->owners.size();
        for (std::size_t s = 0; s < n; ++s) {
            if (pool->owners[s] == npos || (bridge.ever_synced && !newer(pool->changed[s], since, now))) continue;
            if (NodeId id = bridge.node(tree, world.entity_at(pool->owners[s])))
                m.put(tree.get(id), pool->at(static_cast<std::uint32_t>(s)));
        }
    }
    // Nodes whose place was left open: under their parent's node, else roots.
    std::vector<Entity> parents;
    for (Entity e : std::exchange(bridge.loose, {})) {
        const NodeId id = bridge.node(tree, e);
        if (!id || tree.alive(std::as_const(tree).get(id).parent)) continue;
        const Entity up = world.parent(e);
        if (up && bridge.node(tree, up)) parents.push_back(up);
        else tree.make_root(id);
    }
    // Children lists that changed, and those that gained a loose child back.
    if (PoolBase* pool = world.find_pool(type_of<Children>()); pool && moved(*pool)) {
        const std::size_t n = pool->owners.size();
        for (std::size_t s = 0; s < n; ++s)
            if (pool->owners[s] != npos && (!bridge.ever_synced || newer(pool->changed[s], since, now)))
                parents.push_back(world.entity_at(pool->owners[s]));
    }
    const Parts p{&tree, &bridge};
    for (Entity e : parents)
        if (NodeId id = bridge.node(tree, e)) tree.set_children(id, child_nodes(world, p, e));
}

// What typing, the layout and the caret change in an editable text.
bool same_edit_state(const EditableText& a, const EditableText& b) {
    return a.version == b.version && a.text == b.text && a.caret == b.caret && a.anchor == b.anchor &&
           a.preedit == b.preedit && a.preedit_caret == b.preedit_caret && a.line_count == b.line_count &&
           a.layout_stale == b.layout_stale && a.scroll_x == b.scroll_x && a.scroll_y == b.scroll_y &&
           a.queued == b.queued;
}
void take_edit_state(EditableText& to, const EditableText& from) {
    to.version = from.version;
    to.text = from.text;
    to.caret = from.caret;
    to.anchor = from.anchor;
    to.preedit = from.preedit;
    to.preedit_caret = from.preedit_caret;
    to.line_count = from.line_count;
    to.layout_stale = from.layout_stale;
    to.scroll_x = from.scroll_x;
    to.scroll_y = from.scroll_y;
    to.queued = from.queued;
}

// What input and layout changed in the tree, into the components (compare before write).
void pull(World& world, UiTree& tree, UiBridge& bridge) {
    detail::pull_markers(world, tree, bridge);
    world.query<Mut<HoverFlag>>().each([&](Entity e, Mut<HoverFlag> flag) {
        if (NodeId id = bridge.node(tree, e)) flag.set(HoverFlag{std::as_const(tree).get(id).hovered});
    });
    world.query<Mut<Slider>>().each([&](Entity e, Mut<Slider> slider) {
        if (NodeId id = bridge.node(tree, e))
            if (const Slider* s = std::get_if<Slider>(&std::as_const(tree).get(id).behaviour)) slider.set(*s);
    });
    world.query<Mut<EditableText>>().each([&](Entity e, Mut<EditableText> edit) {
        if (NodeId id = bridge.node(tree, e))
            if (const auto& in_tree = std::as_const(tree).get(id).editable;
                in_tree && !same_edit_state(edit.get(), *in_tree))
                take_edit_state(edit.write(), *in_tree);
    });
    world.query<Mut<ScrollPosition>>().each([&](Entity e, Mut<ScrollPosition> scroll) {
        if (NodeId id = bridge.node(tree, e)) scroll.set(ScrollPosition{std::as_const(tree).get(id).scroll});
    });
    world.query<Mut<ScrollFromEnd>>().each([&](Entity e, Mut<ScrollFromEnd> anchor) {
        if (NodeId id = bridge.node(tree, e))
            if (const auto& d = std::as_const(tree).get(id).scroll_from_end) anchor.set(ScrollFromEnd{*d});
    });
}

} // namespace

namespace detail {

Parts parts(World& world) { return Parts{world.try_resource_mut<UiTree>(), world.try_resource_mut<UiBridge>()}; }

void pull_markers(World& world, UiTree& tree, UiBridge& bridge) {
    // Checked follows the checkbox and radio widgets' state.
    std::vector<std::pair<Entity, bool>> checks;
    auto collect = [&](Entity e) {
        if (NodeId id = bridge.node(tree, e))
            if (std::as_const(tree).get(id).checked != world.has<Checked>(e))
                checks.emplace_back(e, std::as_const(tree).get(id).checked);
    };
    world.query<const Checkbox>().each([&](Entity e, const Checkbox&) { collect(e); });
    world.query<const RadioButton>().each([&](Entity e, const RadioButton&) { collect(e); });
    for (auto [e, on] : checks) {
        if (on) world.insert(e, Checked{});
        else world.remove<Checked>(e);
    }
    // Pressed is on the widget the primary button holds (a slider: while it is dragged).
    const NodeId held_node = tree.alive(tree.pointer.held) ? tree.pointer.held : tree.pointer.dragging;
    const Entity held = bridge.entity(tree, held_node);
    if (held != bridge.held) {
        const Entity was = std::exchange(bridge.held, held);
        if (world.alive(was)) world.remove<Pressed>(was);
        if (held) world.insert(held, Pressed{});
    }
}

} // namespace detail

void install_bridge(World& world) {
    if (world.has_resource<UiBridge>()) return;
    UiTree& tree = world.init_resource<UiTree>();
    UiBridge& bridge = world.insert_resource(UiBridge{});
    mirror_all(world, bridge);
    world.on_add<UiNode>(on_node_added);
    world.on_insert<UiNode>(on_node_replaced);
    world.on_remove<UiNode>(on_node_removed);
    world.on_insert<ChildOf>(on_parent_set);
    world.on_remove<ChildOf>(on_parent_removed);
    detail::bridge_events(world, tree);
}

void sync(World& world) {
    Parts p = detail::parts(world);
    if (!p) return;
    push(world, *p.tree, *p.bridge);
    pull(world, *p.tree, *p.bridge);
    world.clamp_tick(p.bridge->synced);
    p.bridge->synced = world.change_tick();
    p.bridge->ever_synced = true;
    // Writes from here on carry a later tick than the one recorded, so the next sync sees them.
    world.advance_tick();
}

const Node* node_of(const World& world, Entity e) {
    const UiTree* tree = world.try_resource<UiTree>();
    const UiBridge* bridge = world.try_resource<UiBridge>();
    if (!tree || !bridge) return nullptr;
    return tree->find(bridge->node(*tree, e));
}

NodeId node_id(const World& world, Entity e) {
    const UiTree* tree = world.try_resource<UiTree>();
    const UiBridge* bridge = world.try_resource<UiBridge>();
    return tree && bridge ? bridge->node(*tree, e) : NodeId{};
}

Entity entity_of(const World& world, NodeId node) {
    const UiTree* tree = world.try_resource<UiTree>();
    const UiBridge* bridge = world.try_resource<UiBridge>();
    return tree && bridge ? bridge->entity(*tree, node) : Entity{};
}

void set_focus(World& world, Entity e, FocusCause cause) {
    Parts p = detail::parts(world);
    if (!p) return;
    if (NodeId id = p.bridge->node(*p.tree, e)) ui::set_focus(*p.tree, id, cause);
}

Entity focused(const World& world) {
    const UiTree* tree = world.try_resource<UiTree>();
    return tree ? entity_of(world, tree->focus.node) : Entity{};
}

} // namespace engine::ui
