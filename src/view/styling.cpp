/*
 * Keeps fields, hints, the asks row and choice plates in step with the state by changing existing
 * entities in place. The functions read the app state, the focus or the theme, work out the look
 * that follows, and mostly write just where it differs from what is there. Component inserts,
 * plate updates and row rebuilding are held back until the query that found the entities has
 * finished, which is why several functions first gather a list and then walk it. The caller keeps
 * the MentionMemory between runs, so that the asks row is rebuilt only on a change.
 */
#include "view/styling.hpp"

#include "app/field.hpp"
#include "app/state.hpp"
#include "glass/plate/look.hpp"
#include "theme/dark.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/glass.hpp"
#include "view/text.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

#include <algorithm>
#include <limits>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

// Does nothing until a theme choice exists and has changed. The dirty flags ask for the regions to
// be rebuilt, while fields and hints are recoloured here in place, which leaves the typed text
// alone.
void colour_fields(engine::World& world) {
    if (!world.has_resource<theme::ThemeChoice>() || !world.resource_changed<theme::ThemeChoice>()) return;
    if (auto* state = world.try_resource_mut<app::AppState>()) {
        state->dirty_sidebar = true;
        state->dirty_head = true;
        state->dirty_timeline = true;
        state->dirty_panel = true;
    }
    const CursorStyle cursor{accent(), accent(0.35f), hex(0x38BDF8)};
    std::vector<Entity> fields;
    world.query<const app::Field, engine::Mut<TextBlock>>().each(
        [&](Entity e, const app::Field&, engine::Mut<TextBlock> text) {
            if (text->color != ink()) text.write().color = ink();
            fields.push_back(e);
        });
    // Inserting a component can move an entity within the world's storage, so the cursor styles
    // are put on after the query and not inside it.
    for (Entity e : fields) {
        const CursorStyle* now = world.get<CursorStyle>(e);
        if (!now || *now != cursor) world.insert(e, cursor);
    }
    // Entities that are fields themselves are excluded, or this pass would overwrite the ink set
    // above with the hint colour.
    world.query<const Hint, engine::Mut<TextBlock>>().without<app::Field>().each(
        [&](const Hint&, engine::Mut<TextBlock> text) {
            if (text->color != hint_ink()) text.write().color = hint_ink();
        });
}

namespace {

// Returns the first composer field met, or a null entity when there is none, which callers must
// test for.
Entity composer_field(engine::World& world) {
    Entity found;
    world.query<const app::Field>().each([&](Entity e, const app::Field& field) {
        if (!found && field.kind == app::Field::Composer) found = e;
    });
    return found;
}

void asked_chip(const Spawner& at, const wire::Actor& actor) {
    Style chip;
    chip.border_radius = Corners::max();
    chip.padding = {Val::px(8), Val::px(8), Val::px(3), Val::px(3)};
    chip.margin.top = Val::px(6);
    chip.align_items = Align::Center;
    chip.column_gap = Val::px(6);
    const Entity box = at.child(UiNode{}, chip, glass::plate::Plate{accent(0.14f), accent(0.45f), std::nullopt});
    actor_avatar(at.under(box), actor, std::nullopt, 14);
    label(at.under(box), "@" + actor.handle, 600, 11.5f, ink());
}

// Relies on label spawning its entity with a Style; the pointer is dereferenced without a check.
Entity padded_line(const Spawner& at, std::string text, float weight, Color colour) {
    const Entity line = label(at, std::move(text), weight, 11.5f, colour);
    at.world.get_mut<Style>(line)->padding.top = Val::px(6);
    return line;
}

} // namespace

// Works out the title and the asked agents first, compares them with the memory, and then redraws
// the hint and the asks row. An early return for missing state or composer leaves the memory
// untouched, so the first complete run still draws.
void show_mention_hint(engine::World& world, MentionMemory& memory) {
    const auto* state = world.try_resource<app::AppState>();
    const Entity composer = composer_field(world);
    if (!state || !composer) return;
    const ledger::Ledger& ledger = state->ledger;

    std::string title;
    bool applies = false;
    std::vector<wire::Uuid> asked;
    switch (state->mode) {
    case app::ComposerMode::Conversation:
        if (const wire::Conversation* c = ledger.conversation(state->open_id)) {
            title = ledger.title(*c);
            // Just groups have an asks row. In other conversations, and in the person and nothing
            // modes, applies stays false and the row is emptied below.
            if (c->kind == wire::ConversationKind::Group) {
                applies = true;
                const auto* edit = world.get<EditableText>(composer);
                asked = ledger.asks(c, std::nullopt, edit ? edit->text : std::string{});
            }
        }
        break;
    case app::ComposerMode::Person:
        if (const wire::Actor* a = ledger.actor(state->open_id)) title = a->name;
        break;
    case app::ComposerMode::Nothing: break;
    }
    const bool is_dark = dark();
    // The theme is part of the comparison because the chips and lines get their colours when
    // spawned, so a switch between light and dark must redraw them even if the same agents are
    // asked.
    if (memory.drawn && memory.title == title && memory.applies == applies && memory.asked == asked &&
        memory.dark == is_dark)
        return;

    const std::string hint = title.empty() ? std::string("Message") : "Message " + title;
    world.query<const Hint, engine::Mut<TextBlock>>().each([&](const Hint& h, engine::Mut<TextBlock> text) {
        if (h.field == composer && text->text != hint) text.write().text = hint;
    });

    std::vector<Entity> rows;
    world.query<const Region>().each([&](Entity e, const Region& region) {
        if (region.kind == Region::Asks) rows.push_back(e);
    });
    for (Entity row : rows) {
        // Old children go before the applies test, so that moving from a group to a person clears
        // the row.
        world.despawn_children(row);
        if (!applies) continue;
        const Spawner at{world, row};
        if (asked.empty()) {
            padded_line(at, "Nobody is asked yet. Write @handle to ask an agent.", 400, aside_ink());
            continue;
        }
        padded_line(at, "asks", 500, note_ink());
        // An id the ledger has no actor for gets no chip.
        for (const wire::Uuid& id : asked)
            if (const wire::Actor* actor = ledger.actor(id)) asked_chip(at, *actor);
    }
    // The title and ids are moved out here, so this must stay the last use of both.
    memory = MentionMemory{true, std::move(title), applies, std::move(asked), is_dark};
}

// Has two passes, first the plate edges and then the hints' visibility; each gathers its targets
// in a query and writes afterwards.
void show_shell_hint(engine::World& world) {
    const Entity focus = focused(world);
    const Color on = accent(0.65f), off = well_edge();
    std::vector<std::pair<Entity, Color>> outlines;
    world.query<const app::Field, const EditableText>().each([&](Entity e, const app::Field&, const EditableText&) {
        // Climbs from the field to its nearest Shell and stops there, even if that one has no
        // plate, so an outer shell is not outlined for a field nested deeper.
        for (Entity at = world.parent(e); at; at = world.parent(at)) {
            if (!world.has<Shell>(at)) continue;
            if (world.has<glass::plate::Plate>(at)) outlines.emplace_back(at, e == focus ? on : off);
            break;
        }
    });
    for (const auto& [plate_entity, colour] : outlines) {
        // The plate is copied so that just its edge changes, and an equal edge is skipped to avoid
        // a needless write.
        glass::plate::Plate plate = *world.get<glass::plate::Plate>(plate_entity);
        if (plate.edge == colour) continue;
        plate.edge = colour;
        world.set(plate_entity, plate);
    }
    std::vector<std::pair<Entity, Visibility>> wanted;
    world.query<const Hint>().each([&](Entity e, const Hint& hint) {
        // A hint may outlast its field, so the field is checked for being alive before it is read.
        // A missing field, or one with text in it, hides the hint.
        const auto* edit = world.alive(hint.field) ? world.get<EditableText>(hint.field) : nullptr;
        wanted.emplace_back(e, !edit || !edit->empty() ? Visibility::Hidden : Visibility::Inherited);
    });
    for (const auto& [e, visibility] : wanted) {
        const Visibility* now = world.get<Visibility>(e);
        if (!now || *now != visibility) world.insert(e, visibility);
    }
}

// The open dialog decides what is lit: a new group can light several members, a new agent just its
// one runner. With no dialog, or another kind, the choices all get the plain plate.
void light_choices(engine::World& world) {
    const auto* state = world.try_resource<app::AppState>();
    if (!state) return;
    auto chosen = [&](const wire::Uuid& id) {
        if (!state->dialog) return false;
        if (const auto* group = state->dialog->get<app::Dialog::NewGroup>())
            return std::find(group->members.begin(), group->members.end(), id) != group->members.end();
        if (const auto* agent = state->dialog->get<app::Dialog::NewAgent>()) return agent->runner == id;
        return false;
    };
    world.query<const Choice, engine::Mut<glass::plate::Plate>>().each(
        [&](const Choice& choice, engine::Mut<glass::plate::Plate> plate) {
            const bool lit = chosen(choice.id);
            plate.set(lit ? glass::plate::Plate{accent(0.22f), accent(0.8f), std::nullopt}
                          : glass::plate::Plate{well_fill(), well_edge(), std::nullopt});
        });
}

} // namespace velmor_client::view
