// UI events as entity events: one tree observer per kind hands each event to the entities once,
// at its target; the world bubbles it up the entities' parents (the nodes' parents).
#include "bridge.hpp"

#include <utility>

namespace engine::ui::detail {

namespace {

// The entity of the node, or of its nearest ancestor that has one (a node made through the tree
// alone has none).
Entity target_entity(const UiTree& tree, const UiBridge& bridge, NodeId node) {
    for (NodeId at = node; tree.alive(at); at = std::as_const(tree).get(at).parent)
        if (Entity e = bridge.entity(tree, at)) return e;
    return {};
}

template <class E> void deliver(World& world, Entity target, E event) {
    if (target) world.trigger(target, std::move(event));
    else world.trigger(std::move(event));
}

void hand_over(World& world, UiTree& tree, Event& ev) {
    // The tree runs its global observers at every step up the parents; the entities get the event
    // once, at the first step.
    if (ev.current != ev.target) return;
    UiBridge* bridge = world.try_resource_mut<UiBridge>();
    if (!bridge) return;
    // Observers see the markers as the widgets left them (a toggled checkbox, a held button).
    pull_markers(world, tree, *bridge);
    const Entity target = target_entity(tree, *bridge, ev.target);
    if (ev.target && !target) return; // a node outside the entities: the tree's own observers only
    switch (ev.kind) {
    case EventKind::Press: return deliver(world, target, Press{ev.button, ev.pointer});
    case EventKind::Release: return deliver(world, target, Release{ev.button, ev.pointer});
    case EventKind::Click: return deliver(world, target, Click{ev.button, ev.pointer});
    case EventKind::Activate: return deliver(world, target, Activate{});
    case EventKind::ValueChange:
        return deliver(world, target, ValueChange{ev.checked, ev.value, target_entity(tree, *bridge, ev.chosen)});
    case EventKind::Key: return deliver(world, target, KeyEvent{ev.key});
    case EventKind::Scroll: return deliver(world, target, Scroll{ev.pointer});
    }
}

} // namespace

void bridge_events(World& world, UiTree& tree) {
    for (EventKind kind : {EventKind::Press, EventKind::Release, EventKind::Click, EventKind::Activate,
                           EventKind::ValueChange, EventKind::Key, EventKind::Scroll})
        tree.observe_global(kind, [w = &world](UiTree& t, Event& ev) { hand_over(*w, t, ev); });
}

} // namespace engine::ui::detail
