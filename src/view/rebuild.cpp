/*
 * Turns the dirty flags of the state into changes to the view's regions. rebuild_view takes the
 * flags, then uses the smallest change that will do: a text in place, timeline rows or turns, or a
 * whole region. For a whole region it runs keep, clears the old nodes, calls build_region and then
 * restore, so typed texts, focus and scroll places survive. Afterwards the long lists and
 * timelines slide to what is in view, and the notice is brought up to date. `RebuildMemory`
 * carries the last shown form from one call to the next.
 */
#include "view/rebuild.hpp"

#include "app/state.hpp"
#include "view/components.hpp"
#include "view/region.hpp"
#include "view/list_window.hpp"
#include "view/panels/long_list.hpp"
#include "view/timeline/window.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

#include <chrono>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

wire::DateTime utc_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    // What is left after the whole seconds is less than one second, so it fits 32 bits: 1.25 s
    // becomes 1 and 250000000.
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    return wire::DateTime{seconds.count(), static_cast<std::uint32_t>(nanos.count())};
}

// The panel the state shows: its kind, and for the sign-in panel the step, so that typed texts
// carry over only while the same form stays on screen.
std::optional<ShownForm> shown_panel(const app::AppState& state) {
    const auto kind = panel_kind(state.dialog);
    if (!kind) return std::nullopt;
    ShownForm shown{*kind};
    if (const auto* sign_in = state.dialog->get<app::Dialog::SignIn>()) shown.step = sign_in->step.value.index();
    return shown;
}

void update_typing(engine::World& world, const ledger::Ledger& ledger) {
    world.query<const Typing, engine::Mut<TextBlock>>().each([&](const Typing& typing, engine::Mut<TextBlock> text) {
        const std::string& typed = ledger.typing(typing.task);
        // The conditional yields a new string either way, and binding it to the reference keeps it
        // alive to the end of the lambda.
        const std::string& wanted = typed.empty() ? std::string("…") : typed;
        if (text->text != wanted) text.write().text = wanted;
    });
}

bool dirty(Region::Kind kind, bool lists, bool head, bool timeline, bool panel) {
    switch (kind) {
    // rebuild_view sorts out List regions before it asks here. Asks and Results have no flag, and
    // build_region draws nothing in them.
    case Region::SidebarHead:
    case Region::List:
    case Region::SidebarFoot: return lists;
    case Region::Head: return head;
    case Region::Timeline: return timeline;
    case Region::Panel: return panel;
    case Region::Asks:
    case Region::Results: return false;
    }
    return false;
}

} // namespace

void despawn_entries(engine::World& world, Entity child) {
    if (!world.has<Frame>(child)) world.despawn(child);
}

Kept keep(const engine::World& world, Entity root) {
    Kept kept;
    const Entity focus = focused(world);
    for (Entity e : world.descendants(root)) {
        if (const auto* field = world.get<app::Field>(e)) {
            if (const auto* edit = world.get<EditableText>(e))
                kept.typed.push_back({*field, edit->text, edit->caret, edit->queued});
            if (e == focus) kept.focused = *field;
        }
        // Offsets are kept by position alone, so they return to the right nodes only if the new
        // tree has its scrolling nodes in the same order.
        if (const auto* scroll = world.get<ScrollPosition>(e)) kept.scrolls.push_back(scroll->offset.y);
    }
    return kept;
}

void restore(engine::World& world, Entity root, const Kept& kept) {
    std::size_t scroll = 0;
    for (Entity e : world.descendants(root)) {
        if (const auto* field = world.get<app::Field>(e)) {
            for (const auto& typed : kept.typed) {
                if (typed.field != *field) continue;
                EditableText* edit = world.get_mut<EditableText>(e);
                // A field already built with the same text keeps its own caret. Otherwise the kept
                // text returns with the caret no further than its end.
                if (edit && edit->text != typed.text) {
                    edit->text = typed.text;
                    edit->caret = std::min(typed.caret, typed.text.size());
                    edit->anchor.reset();
                }
                // Done even when the texts are equal, and after edits the new field already has,
                // so a clear asked for before the rebuild still arrives.
                if (edit) edit->queued.insert(edit->queued.end(), typed.queued.begin(), typed.queued.end());
                break;
            }
            if (kept.focused && *kept.focused == *field && world.has<EditableText>(e))
                set_focus(world, e, FocusCause::Programmatic);
        }
        // The index moves on only at scrolling nodes; those beyond the kept count stay where they
        // were built.
        if (world.has<ScrollPosition>(e) && scroll < kept.scrolls.size())
            world.get_mut<ScrollPosition>(e)->offset.y = kept.scrolls[scroll++];
    }
}

void rebuild_view(engine::World& world, RebuildMemory& memory) {
    auto* state_ptr = world.try_resource_mut<app::AppState>();
    if (!state_ptr) return;
    app::AppState& state = *state_ptr;
    // Each flag is read and cleared in one step before any work, so one raised during the rebuild
    // is left for the next call.
    const bool lists = std::exchange(state.dirty_sidebar, false);
    const bool head = std::exchange(state.dirty_head, false);
    const bool timeline = std::exchange(state.dirty_timeline, false);
    const bool panel = std::exchange(state.dirty_panel, false);
    const bool typing = std::exchange(state.dirty_typing, false);
    const bool rows = std::exchange(state.dirty_rows, false);
    const std::vector<wire::Uuid> turns = std::exchange(state.dirty_turns, {});

    // Not needed when the timeline is dirty, as that region is about to be rebuilt.
    if (typing && !timeline) update_typing(world, state.ledger);
    const wire::DateTime now = utc_now();
    const auto open_panel = panel_kind(state.dialog);

    // Regions are collected first and rebuilt after the query, because rebuilding spawns and
    // despawns entities while a query must not see the world change. `timelines` gets only those
    // whose own flag is clear.
    std::vector<std::pair<Entity, Region::Kind>> regions, long_lists;
    std::vector<Entity> timelines;
    world.query<const Region>().each([&](Entity e, const Region& region) {
        if (region.kind == Region::List) long_lists.emplace_back(e, region.kind);
        else if (dirty(region.kind, lists, head, timeline, panel)) regions.emplace_back(e, region.kind);
        else if (region.kind == Region::Timeline) timelines.push_back(e);
    });
    // A long list scrolled beyond the entries it has built builds the ones now in view.
    for (const auto& list : long_lists)
        if (list_window_moved(world, list.first) || lists) regions.push_back(list);
    // The open conversation's entries changed and nothing else of the timeline: its rows are
    // matched by key, or only the turns named are drawn again; when that cannot be, it is rebuilt.
    for (Entity e : timelines) {
        // With `rows` set, refresh_rows alone decides and the named turns are skipped. With only
        // turns named, refresh_turns decides. With neither, both halves are true and the timeline
        // is left alone.
        const bool refreshed = (!rows || refresh_rows(world, e, state, now)) &&
                               (turns.empty() || rows || refresh_turns(world, e, state, turns, now));
        if (!refreshed) regions.emplace_back(e, Region::Timeline);
    }
    for (const auto& [region, kind] : regions) {
        std::optional<Entity> sheet;
        // A sheet already up for the same kind of panel is refilled inside its frame. Otherwise
        // `sheet` stays empty and the region is cleared whole.
        if (kind == Region::Panel && open_panel) {
            world.query<const Up>().each([&](Entity e, const Up& up) {
                if (!sheet && up.panel == open_panel) sheet = e;
            });
        }
        // Typed texts, focus and list places carry over while the same form stays on screen.
        const auto shown = kind == Region::Panel ? shown_panel(state) : std::nullopt;
        // With no dialog open `shown` is empty and nothing is kept, even if the memory is empty
        // too.
        const bool same_form = kind != Region::Panel || (shown && shown == memory.panel_shown);
        // This and the next line read nodes that are despawned below, so they must come first.
        const Kept kept = same_form ? keep(world, region) : Kept{};
        const CarriedLists carried = same_form ? carry_long_lists(world, region) : CarriedLists{};
        if (sheet) {
            // Copied because despawning changes the child list. The notice has no Frame, so it
            // goes too, and build_region spawns it again.
            const std::vector<Entity> children(world.children(region).begin(), world.children(region).end());
            for (Entity child : children) despawn_entries(world, child);
        } else {
            world.despawn_children(region);
        }
        build_region(world, region, RegionContext{kind, state, now, sheet});
        restore(world, region, kept);
        resume_long_lists(world, region, state, carried);
        // Stored after the comparison above. A closed panel stores nothing, so opening the same
        // one again starts with fresh fields.
        if (kind == Region::Panel) memory.panel_shown = shown;
    }
    // A panel's long list scrolled beyond the entries it has built builds the ones now in view.
    slide_long_lists(world, state);
    // Collected anew because the earlier list left out the timelines whose flag was set.
    timelines.clear();
    world.query<const Region>().each([&](Entity e, const Region& region) {
        if (region.kind == Region::Timeline) timelines.push_back(e);
    });
    for (Entity e : timelines) slide_rows(world, e, state, now);
    // The notice follows the state in place, whether or not the panel was rebuilt.
    std::vector<Entity> layers;
    world.query<const Region>().each([&](Entity e, const Region& region) {
        if (region.kind == Region::Panel) layers.push_back(e);
    });
    for (Entity layer : layers) show_notice(world, layer, state.notice);
}

} // namespace velmor_client::view
