/*
 * Builds modal overlays and runs their opening, closing and focus. The `open` flag on the root is
 * the one source of truth: Escape, the scrim and the close control merely clear it, and
 * `place_overlays` turns it into the display of the root and its stage. When a stage changes, its
 * panels' springs restart. The focus is then moved by comparing the stage's display with the
 * presence of `FocusBack`, so that step must come after the displays are written.
 */
#include "glass/overlay/overlay.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/scenes.hpp"

#include <engine/ecs.hpp>
#include <engine/ui/interact.hpp>

#include <optional>

namespace velmor_client::glass::overlay {

using engine::Entity;
using engine::Scene;
using engine::World;
namespace ui = engine::ui;

namespace {

bool escape_pressed(World& world) {
    // The reader lives in a resource so that its place in the event stream lasts from one call to
    // the next; a fresh reader could meet the same key press again.
    EscapeKeys& keys = world.init_resource<EscapeKeys>();
    bool pressed = false;
    // Goes through all waiting events even after a match, so none is left to count later. Repeats
    // are left out: holding Escape down shuts one level, not the whole stack.
    keys.reader.read(world, [&](const engine::WindowEvent& event) {
        if (const auto* key = std::get_if<engine::KeyInput>(&event))
            pressed = pressed || (key->pressed && !key->repeat && key->logical == "Escape");
    });
    return pressed;
}

ui::Display display_of(bool shown) { return shown ? ui::Display::Flex : ui::Display::None; }

// A root without `Seen` counts as seen, so the open flag alone decides.
bool overlay_shown(const Overlay& overlay, const lift::Seen* seen) { return overlay.open && (!seen || seen->seen); }

// The first tab stop under a node in tab order (lowest tab index, then tree order), passing over
// what is not laid out.
Entity first_stop(const World& world, Entity top) {
    Entity best;
    int best_index = 0;
    // A stack replaces recursion. A node that is not laid out is dropped with its whole subtree,
    // except `top` itself, which is searched whatever its display.
    std::vector<Entity> todo{top};
    while (!todo.empty()) {
        const Entity e = todo.back();
        todo.pop_back();
        if (const ui::Style* s = world.get<ui::Style>(e); s && s->display == ui::Display::None && e != top) continue;
        // Negative indices are no tab stops. The strict comparison keeps the earlier node on a
        // tie: indices 2, 0, 0 in tree order give the second node. Null is returned when there is
        // no stop.
        if (const ui::TabIndex* t = world.get<ui::TabIndex>(e);
            t && t->value >= 0 && (!best || t->value < best_index)) {
            best = e;
            best_index = t->value;
        }
        const auto children = world.children(e);
        // Pushed in reverse so that the first child is popped first, which keeps the walk in tree
        // order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return best;
}

// True for `top` itself as well; a null `e` gives false.
bool under(const World& world, Entity top, Entity e) {
    for (Entity at = e; at; at = world.parent(at))
        if (at == top) return true;
    return false;
}

// Modal stages take the focus when shown and give it back when hidden.
void hold_focus(World& world) {
    struct Turn {
        Entity stage;
        bool shown;
    };
    // Turns are gathered first because adding or removing `FocusBack` inside the query would
    // change the very components it is walking over.
    std::vector<Turn> turns;
    // Only tied stages: an untied one has not been placed yet and is laid out whatever its overlay.
    world.query<const Stage, const lift::Tied, const ui::TabGroup, const ui::Style, engine::Opt<const FocusBack>>()
        .each([&](Entity stage, const Stage&, const lift::Tied&, const ui::TabGroup& group, const ui::Style& style,
                  const FocusBack* back) {
            const bool shown = style.display != ui::Display::None;
            // `FocusBack` doubles as the mark that the stage has already taken the focus, so a
            // stage is listed once per change: shown without the mark, or hidden with it.
            if (group.modal && shown != (back != nullptr)) turns.push_back({stage, shown});
        });
    for (const Turn& t : turns) {
        const Entity had = ui::focused(world);
        if (t.shown) {
            // A focus already inside the stage is stored as null; otherwise hiding the stage would
            // hand the focus back to a node that has just been hidden.
            world.insert(t.stage, FocusBack{under(world, t.stage, had) ? Entity{} : had});
            // In a stage without a tab stop the focus stays where it was, but the mark is set all
            // the same.
            if (const Entity first = first_stop(world, t.stage))
                ui::set_focus(world, first, ui::FocusCause::Programmatic);
            continue;
        }
        // Copied out before the component that holds it is removed.
        const Entity to = world.get<FocusBack>(t.stage)->to;
        world.remove<FocusBack>(t.stage);
        // The focus moved out on its own while the stage was shown: leave it there.
        if (had && world.alive(had) && !under(world, t.stage, had)) continue;
        // The remembered node may have been removed in the meantime. Then, or when there was none,
        // the focus is cleared rather than left inside the hidden stage.
        if (to && world.alive(to)) ui::set_focus(world, to, ui::FocusCause::Programmatic);
        else if (ui::UiTree* tree = world.try_resource_mut<ui::UiTree>()) ui::clear_focus(*tree);
    }
}

} // namespace

int popover_depth(const World& world, Entity node) {
    int depth = 0;
    // Returning true keeps the walk going to the top, so the count covers the full chain.
    lift::walk_above(world, node, [&](Entity at) {
        depth += world.has<lift::Tied>(at) ? 1 : 0;
        return true;
    });
    return depth;
}

void place_overlays(World& world) {
    world.query<const Overlay, engine::Opt<const lift::Seen>, engine::Mut<ui::Style>>().without<Stage>().each(
        [&](const Overlay& overlay, const lift::Seen* seen, engine::Mut<ui::Style> style) {
            const ui::Display display = display_of(overlay_shown(overlay, seen));
            // Compared before writing, so a style that is already right is not touched.
            if (style->display != display) style.write().display = display;
        });
    std::vector<Entity> restarted;
    world.query<const Stage, const lift::Tied, engine::Mut<ui::Style>>().each(
        [&](Entity stage, const Stage&, const lift::Tied& tied, engine::Mut<ui::Style> style) {
            // A stage takes its state from the node it is tied to. If that node is itself a stage
            // or has no `Overlay`, the stage is hidden.
            const Overlay* overlay = world.has<Stage>(tied.anchor) ? nullptr : world.get<Overlay>(tied.anchor);
            const bool shown = overlay && overlay_shown(*overlay, world.get<lift::Seen>(tied.anchor));
            const ui::Display display = display_of(shown);
            if (style->display == display) return;
            style.write().display = display;
            restarted.push_back(stage);
        });
    // Runs for showing and hiding alike, and reaches panels at any depth under the stage, provided
    // they carry a spring.
    for (const Entity stage : restarted)
        for (const Entity below : world.descendants(stage))
            if (const Panel* panel = world.get<Panel>(below); panel && world.has<dress::Spring>(below)) {
                const dress::Spring entry = panel->entry;
                *world.get_mut<dress::Spring>(below) = entry;
            }
    // Has to come last: it reads the stage displays written above.
    hold_focus(world);
}

void open_close(World& world) {
    const bool escape = escape_pressed(world);
    if (!escape) return;
    std::optional<std::pair<int, Entity>> chosen;
    auto consider = [&](Entity node) {
        const int depth = popover_depth(world, node);
        // The deepest node wins, and equal depths go to the larger entity bits, so the result does
        // not depend on query order. With depths 1, 2 and 2, the choice is between the last two.
        if (!chosen || depth > chosen->first || (depth == chosen->first && node.bits() > chosen->second.bits()))
            chosen = std::pair{depth, node};
    };
    world.query<const disclosure::Disclosure>().each([&](Entity node, const disclosure::Disclosure& d) {
        if (d.open) consider(node);
    });
    world.query<const Overlay>().each([&](Entity node, const Overlay& o) {
        if (o.open) consider(node);
    });
    // Escape with nothing open changes nothing.
    if (!chosen) return;
    const Entity node = chosen->second;
    // Disclosures and overlays compete in one ranking, so the chosen node may be of either kind; a
    // node with both components has both shut by the same press.
    if (world.has<disclosure::Disclosure>(node)) world.get_mut<disclosure::Disclosure>(node)->open = false;
    if (world.has<Overlay>(node)) world.get_mut<Overlay>(node)->open = false;
}

void close_overlay(World& world, engine::On<ui::Activate>& on) {
    // An activation that began on another node and travelled up to this one is ignored, so just a
    // direct press on the scrim or close control shuts the overlay.
    if (on.original_target() != on.target()) return;
    lift::walk_above(world, on.target(), [&](Entity at) {
        const Overlay* overlay = world.get<Overlay>(at);
        if (!overlay) return true;
        if (overlay->open) world.get_mut<Overlay>(at)->open = false;
        // Stops at the first overlay found, even if it is already shut, so an outer overlay stays
        // open.
        return false;
    });
}

std::vector<Scene> shut_scene(Scene head, ShutMeasures m, Scene glyph) {
    Scene close;
    close.insert(ui::UiNode{})
        .patch<ui::Style>([m](ui::Style& s) {
            s.width = ui::Val::px(m.size);
            s.height = ui::Val::px(m.size);
            // Keeps the control square when a long head leaves too little room in the row.
            s.flex_shrink = 0;
            s.align_items = ui::Align::Center;
            s.justify_content = ui::Justify::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(m.radius));
        })
        .insert(Shut{});
    pressable(close);
    glass_part(close).child(std::move(glyph)).observe<ui::Activate>(close_overlay);
    std::vector<Scene> list;
    list.push_back(std::move(head));
    list.push_back(std::move(close));
    return list;
}

std::vector<Scene> backdrop_scene(BackdropMeasures m, Scene panel) {
    Scene scrim;
    scrim.insert(ui::UiNode{})
        .patch<ui::Style>([m](ui::Style& s) {
            s.width = m.width;
            s.height = m.height;
        })
        .insert(Scrim{})
        .insert(disclosure::Own{})
        .insert(ui::Button{});
    glass_part(scrim).observe<ui::Activate>(close_overlay);
    // With the default offsets of 0 the stage covers the whole scrim. It therefore ignores the
    // pointer: otherwise a press beside the panel would land on the stage and not shut the
    // overlay.
    Scene stage = Scene()
                      .insert(ui::UiNode{})
                      .patch<ui::Style>([m](ui::Style& s) {
                          s.position = ui::Position::Absolute;
                          s.left = m.left;
                          s.right = m.right;
                          s.top = m.top;
                          s.bottom = m.bottom;
                          s.padding = m.padding;
                          s.justify_content = m.justify;
                          s.align_items = m.align;
                      })
                      .insert(Stage{})
                      .insert(disclosure::Own{})
                      .insert(lift::Lifted{})
                      .insert(ui::Pickable::ignore())
                      .child(std::move(panel));
    // Both are returned as siblings for the overlay's root. The scrim comes first so that the
    // stage follows it in tree order.
    std::vector<Scene> list;
    list.push_back(std::move(scrim));
    list.push_back(std::move(stage));
    return list;
}

std::vector<Scene> panel_body_scene(PanelBodyMeasures m, std::vector<Scene> head, Scene body) {
    Scene head_row = Scene()
                         .insert(ui::UiNode{})
                         .patch<ui::Style>([m](ui::Style& s) {
                             s.padding = m.head_padding;
                             s.align_items = ui::Align::Center;
                             // With two children, such as a title and a close control, this puts
                             // them at opposite ends of the row.
                             s.justify_content = ui::Justify::SpaceBetween;
                         })
                         .children(std::move(head));
    Scene body_box = Scene()
                         .insert(ui::UiNode{})
                         .patch<ui::Style>([m](ui::Style& s) {
                             s.display = m.body_display;
                             s.padding = m.body_padding;
                         })
                         .child(std::move(body));
    // The seat is a sibling of the body box and not its child, so a `body_display` of None hides
    // the body while the seated children are still laid out.
    Scene seat = Scene()
                     .insert(ui::UiNode{})
                     .patch<ui::Style>([m](ui::Style& s) {
                         s.padding = m.seat_padding;
                         s.flex_direction = ui::FlexDirection::Column;
                     })
                     .insert(disclosure::Seat{});
    std::vector<Scene> list;
    list.push_back(std::move(head_row));
    list.push_back(std::move(body_box));
    list.push_back(std::move(seat));
    return list;
}

} // namespace velmor_client::glass::overlay
