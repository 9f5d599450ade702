/*
 * Opens and shuts disclosures and keeps their sheets in step. The observers only change the `open`
 * flag, through `set_open`; `spring_disclosures` later reads it from the anchor each sheet is tied
 * to and switches the sheet's display. `seat_disclosures` moves children added to a host into the
 * seat within its sheet, which `seat_of` finds by walking up from each seat.
 */
#include "glass/disclosure/disclosure.hpp"

#include "glass/lift/lift.hpp"

#include <engine/ecs.hpp>

#include <vector>

namespace velmor_client::glass::disclosure {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

// The first seat inside one of the host's own parts: its walk above meets the host, and the node
// met just before the host is one of the host's own.
Entity seat_of(World& world, Entity host) {
    Entity found;
    world.query<const Seat>().each([&](Entity seat, const Seat&) {
        if (found) return;
        Entity before;
        lift::walk_above(world, seat, [&](Entity at) {
            if (at != host) {
                before = at;
                return true;
            }
            // A seat inside a widget just added to the host is passed over: the last node before
            // the host is then that widget, which has no `Own`.
            if (before && world.has<Own>(before)) found = seat;
            return false;
        });
    });
    return found;
}

void set_open(World& world, Entity node, bool open) {
    // Reads first and asks for mutable access only on a real change, so an unchanged disclosure is
    // not marked changed. A node without a Disclosure is left alone.
    if (const Disclosure* d = world.get<Disclosure>(node); d && d->open != open)
        world.get_mut<Disclosure>(node)->open = open;
}

} // namespace

bool is_above(const World& world, Entity node, Entity target) {
    // The callback stops the walk only at the target, so `Stopped` means the target was met.
    return lift::walk_above(world, node, [&](Entity at) { return at != target; }) == lift::WalkEnd::Stopped;
}

void toggle_disclosure(World& world, engine::On<ui::Activate>& on) {
    // Only the node's own activation: one bubbling up from a control inside it is that control's.
    if (on.original_target() != on.target()) return;
    if (const Disclosure* d = world.get<Disclosure>(on.target())) set_open(world, on.target(), !d->open);
}

void disclosure_from_child(World& world, engine::On<ui::Activate>& on) {
    if (on.original_target() != on.target()) return;
    const Entity parent = world.parent(on.target());
    if (!parent) return;
    if (const Disclosure* d = world.get<Disclosure>(parent)) set_open(world, parent, !d->open);
}

void close_disclosure(World& world, engine::On<ui::Activate>& on) {
    if (on.original_target() != on.target()) return;
    // The walk goes on to the top, so a row in a nested menu shuts that menu and the ones around
    // it.
    lift::walk_above(world, on.target(), [&](Entity at) {
        set_open(world, at, false);
        return true;
    });
}

void close_on_outside_press(World& world, engine::On<ui::Press>& on) {
    const Entity pressed = on.original_target();
    std::vector<Entity> outside;
    world.query<const Disclosure>().each([&](Entity node, const Disclosure& d) {
        if (d.open && !is_above(world, pressed, node)) outside.push_back(node);
    });
    // The flags are written after the query has ended, not while it iterates.
    for (const Entity node : outside) set_open(world, node, false);
}

void seat_disclosures(World& world) {
    engine::Commands commands = world.commands();
    world.query<const Host, const engine::Children>().changed<engine::Children>().each(
        [&](Entity host, const Host&, const engine::Children& children) {
            const Entity seat = seat_of(world, host);
            // The children then stay where they are until the host's child list changes again.
            if (!seat) return;
            // Moving the widget's own sheet would put it inside a seat that it contains.
            for (const Entity child : children.list)
                if (!world.has<Own>(child)) commands.entity(child).set_parent(seat);
        });
}

void spring_disclosures(World& world) {
    world
        .query<const Sheet, const lift::Tied, engine::Opt<const lift::Seen>, engine::Mut<ui::Style>,
               engine::Mut<dress::Spring>>()
        .each([&](const Sheet&, const lift::Tied& tied, const lift::Seen* seen, engine::Mut<ui::Style> style,
                  engine::Mut<dress::Spring> spring) {
            const Disclosure* d = world.get<Disclosure>(tied.anchor);
            // A sheet without `Seen` counts as having a visible anchor; one whose anchor has no
            // Disclosure stays hidden.
            const bool show = d && d->open && (!seen || seen->seen);
            const ui::Display display = show ? ui::Display::Flex : ui::Display::None;
            // Without this return each run would put the spring back at its start, and the sheet
            // would never settle.
            if (style->display == display) return;
            style.write().display = display;
            spring.write() = dress::Spring{SHEET_START, dress::Lanes{0.0f}, false};
        });
}

} // namespace velmor_client::glass::disclosure
