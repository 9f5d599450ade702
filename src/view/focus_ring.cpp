/*
 * Keeps at most one ring node, spawned as a child of the focused control so that it moves with it.
 * ring_focus asks ringed for the control and compares it with the caller's RingMemory, which has
 * to persist between calls; a difference replaces the ring, otherwise just its colour is
 * refreshed.
 */
#include "view/focus_ring.hpp"

#include "view/colours.hpp"
#include "view/components.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using engine::Entity;
using engine::World;
using namespace engine::ui;

namespace {

constexpr float kGap = 2;   // between the control's edge and the ring's inside
constexpr float kWidth = 2; // the ring's own width

// An empty Entity means no ring. A focused node without a TabIndex gets none either.
Entity ringed(const World& world) {
    const UiTree* tree = world.try_resource<UiTree>();
    if (!tree || !tree->focus.visible) return {};
    const Entity e = focused(world);
    if (!e || !world.alive(e) || world.has<EditableText>(e) || world.has<Up>(e) || !world.has<TabIndex>(e)) return {};
    return e;
}

// A pixel corner grows by the ring's distance, 12 becoming 16, so both curves stay parallel; other
// units pass unchanged.
Val outward(Val corner) { return corner.unit == Val::Unit::Px ? Val::px(corner.value + kGap + kWidth) : corner; }

Style ring_style(const World& world, Entity host) {
    Style s;
    s.position = Position::Absolute;
    s.left = s.top = s.right = s.bottom = Val::px(-(kGap + kWidth));
    s.border = Edges::px(kWidth);
    if (const Style* of = world.get<Style>(host)) {
        const Corners& c = of->border_radius;
        s.border_radius = {outward(c.top_left), outward(c.top_right), outward(c.bottom_right), outward(c.bottom_left)};
    }
    return s;
}

} // namespace

void ring_focus(World& world, RingMemory& memory) {
    const Entity host = ringed(world);
    // The ring can die while its host lives, for instance when the host's children are rebuilt, so
    // a dead ring is replaced too.
    if (host != memory.host || (memory.ring && !world.alive(memory.ring))) {
        if (memory.ring && world.alive(memory.ring)) world.despawn(memory.ring);
        memory = {};
        if (host) {
            memory.host = host;
            memory.ring = world.spawn(UiNode{}, ring_style(world, host), BorderColor{accent()}, Pickable::ignore(),
                                      FocusRing{});
            world.set_parent(memory.ring, host);
        }
        return;
    }
    if (!memory.ring) return;
    if (const BorderColor* colour = world.get<BorderColor>(memory.ring); colour && !(colour->color == accent()))
        world.get_mut<BorderColor>(memory.ring)->color = accent();
}

} // namespace velmor_client::view
