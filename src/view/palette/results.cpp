/*
 * Keeps the go-to palette's rows in step with its text and selection. search_names reads the open
 * palette and the field, compares them with what PaletteMemory holds, and on a difference clears
 * the column and has fill_results draw it anew. The memory is written last, so that the next call
 * can return early when nothing changed. A row's tap carries its index together with the entry's
 * own tap.
 */
#include "app/form.hpp"
#include "app/state.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/glass.hpp"
#include "view/palette/palette.hpp"
#include "view/text.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

void picture(const Spawner& at, const ledger::Ledger& ledger, const app::PaletteEntry& entry) {
    switch (entry.kind) {
    case app::PaletteEntry::Person: {
        const auto* open = entry.tap.get<app::Tap::Open>();
        const wire::Actor* actor = open ? ledger.actor(open->id) : nullptr;
        if (actor) actor_avatar(at, *actor, std::nullopt, 26);
        else glyph_avatar(at, "·", 26);
        return;
    }
    case app::PaletteEntry::Group: glyph_avatar(at, "#", 26); return;
    case app::PaletteEntry::Command: glyph_avatar(at, "›", 26); return;
    }
}

void result_row(const Spawner& at, const ledger::Ledger& ledger, const app::PaletteEntry& entry, std::uint64_t index,
                bool selected) {
    const Entity row = conversation_row(at, selected, app::Tap{app::Tap::Go{index, {entry.tap}}});
    const Spawner in = at.under(row);
    picture(in, ledger, entry);
    Style texts;
    texts.align_items = Align::Center;
    texts.column_gap = Val::px(8);
    texts.flex_grow = 1;
    // Zero basis and minimum width with flex_grow let the texts take what the picture and the keys
    // leave, and become narrower than their content instead of pushing the keys out.
    texts.flex_basis = Val::px(0);
    texts.min_width = Val::px(0);
    const Entity line = in.child(UiNode{}, texts);
    label(in.under(line), entry.title, 550, 13.5f, ink());
    const bool command = entry.kind == app::PaletteEntry::Command;
    // `second` has two uses: small text beside the title for people and groups, key names for a
    // command. The keys go into the row itself, after the texts that grow.
    if (!command) label(in.under(line), entry.second, 400, 11.5f, secondary());
    else if (!entry.second.empty()) key_hints(in, entry.second);
}

Entity first_results(engine::World& world) {
    Entity found;
    world.query<const Region>().each([&](Entity e, const Region& region) {
        if (!found && region.kind == Region::Results) found = e;
    });
    return found;
}

} // namespace

void fill_results(const Spawner& at, const ledger::Ledger& ledger, const std::vector<app::PaletteEntry>& entries,
                  std::uint64_t selected) {
    if (entries.empty()) {
        const Entity line = label(at, "Nothing here goes by that name", 450, 13, secondary());
        at.world.get_mut<Style>(line)->padding = Edges::axes(Val::px(12), Val::px(10));
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) result_row(at, ledger, entries[i], i, i == selected);
}

void search_names(engine::World& world, PaletteMemory& memory) {
    auto* state = world.try_resource_mut<app::AppState>();
    auto* palette = state && state->dialog ? state->dialog->get<app::Dialog::Palette>() : nullptr;
    if (!palette) return;
    const Entity region = first_results(world);
    const Entity field = app::Form(&world).find(app::Field::Search);
    if (!region || !field) return;
    const std::string query = world.get<EditableText>(field)->text;

    // A new region entity means the panel was built anew with an empty column, so it has to be
    // drawn even when the query is the same.
    const bool fresh = !memory.drawn || memory.region != region;
    if (fresh) {
        set_focus(world, field, FocusCause::Programmatic);
    } else if (query != memory.query && palette->row != 0) {
        // A new query starts at the top.
        palette->row = 0;
    }
    // Checked after the row was reset: going from "an" with row 3 to "ann" sets row 0, and the
    // rows are then drawn with the first one lit.
    if (!fresh && memory.query == query && memory.selected == palette->row && memory.dark == dark()) return;

    const std::vector<app::PaletteEntry> entries = app::palette_entries(*state, query);
    world.despawn_children(region);
    fill_results(Spawner{world, region}, state->ledger, entries, palette->row);
    memory = PaletteMemory{true, query, region, palette->row, dark()};
}

} // namespace velmor_client::view
