/*
 * Keeps a select's rows and shown text in step with its Chosen component. fill_option_sheet builds
 * one row per option, a row's activation runs pick_option, which writes the row's index into
 * Chosen, and that change makes show_choice rewrite the text. Rows hold only an index, so they are
 * valid just for the option list they were built from.
 */
#include "glass/select/select.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/menu/menu.hpp"

#include <engine/ecs.hpp>

namespace velmor_client::glass::select {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

engine::Scene choice_scene(TextRecord record) { return resolve_template_scene(std::move(record)).insert(Choice{}); }

engine::Scene option_scene(const std::string& text, std::uint32_t index, Entity sheet) {
    return engine::Scene()
        .base(menu::menu_item(text, false))
        .insert(Pick{index})
        .observe<ui::Activate>(pick_option)
        .child_of(sheet);
}

void show_choice(World& world) {
    world.query<const Chosen>().changed<Chosen>().each([&](Entity select, const Chosen& chosen) {
        // The index may lie outside the list: with three options, index 3 shows an empty text.
        const std::string shown = chosen.index < chosen.options.size() ? chosen.options[chosen.index] : std::string();
        for (const Entity below : world.descendants(select)) {
            if (!world.has<Choice>(below)) continue;
            const ui::TextBlock* text = world.get<ui::TextBlock>(below);
            if (text && text->text != shown) world.get_mut<ui::TextBlock>(below)->text = shown;
        }
    });
}

void fill_option_sheet(World& world) {
    engine::Commands commands = world.commands();
    world.query<const disclosure::Sheet, const lift::Tied, engine::Opt<const Offered>>().each(
        [&](Entity sheet, const disclosure::Sheet&, const lift::Tied& tied, const Offered* offered) {
            const Chosen* chosen = world.get<Chosen>(tied.anchor);
            // A sheet without Offered has never been filled and is built now; after that a new
            // index alone rebuilds nothing, only a different option list does.
            if (!chosen || (offered && offered->options == chosen->options)) return;
            // Only option rows go; other children of the sheet stay.
            for (const Entity row : world.children(sheet))
                if (world.has<Pick>(row)) commands.despawn(row);
            commands.entity(sheet).insert(Offered{chosen->options});
            for (std::uint32_t i = 0; i < chosen->options.size(); ++i)
                commands.spawn_scene(option_scene(chosen->options[i], i, sheet));
        });
}

void pick_option(World& world, engine::On<ui::Activate>& on) {
    const Pick* pick = world.get<Pick>(on.target());
    // Acts only on an activation that began on the row itself, not on one passed up from a node
    // inside it.
    if (!pick || on.original_target() != on.target()) return;
    const std::uint32_t index = pick->index;
    lift::walk_above(world, on.target(), [&](Entity at) {
        if (world.has<Chosen>(at)) world.get_mut<Chosen>(at)->index = index;
        // Returning true keeps the walk going past the first Chosen.
        return true;
    });
}

} // namespace velmor_client::glass::select
