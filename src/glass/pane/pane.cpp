/*
 * Gives each pane and pane sheet that needs it a freshly computed surface: the look's layers come
 * from the current palette, surface_of wraps them, and put stores the result. An entity is skipped
 * unless its own component changed or the theme choice did.
 */
#include "glass/pane/pane.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/paint/surface.hpp"
#include "theme/dark.hpp"
#include "theme/palette.hpp"

#include <engine/ecs.hpp>

namespace velmor_client::glass::pane {

using engine::Entity;
using engine::World;

namespace {

paint::Surface surface_of(const dress::LookLayers& layers) { return paint::Surface{{layers.begin(), layers.end()}, 1}; }

// An equal surface is left untouched, so get_mut is reached only for a real difference. A first
// surface goes through commands, because adding a component while the query is still iterating
// would disturb it.
void put(World& world, engine::Commands& commands, Entity node, paint::Surface surface) {
    if (const paint::Surface* now = world.get<paint::Surface>(node)) {
        if (*now != surface) *world.get_mut<paint::Surface>(node) = std::move(surface);
    } else {
        commands.entity(node).insert(std::move(surface));
    }
}

} // namespace

void paint_panes(World& world) {
    const bool all = world.resource_changed<theme::ThemeChoice>();
    const theme::Palette& palette = theme::palette();
    engine::Commands commands = world.commands();
    // An entity with both components takes the sheet look alone; without this exclusion both
    // queries would write its one Surface.
    world.query<const Pane>().without<Sheet>().each([&](Entity node, const Pane& pane) {
        if (!all && !world.is_changed<Pane>(node)) return;
        put(world, commands, node, surface_of(dress::sheet_look(palette, pane.grade, pane.glass).layers));
    });
    world.query<const Sheet>().each([&](Entity node, const Sheet&) {
        if (!all && !world.is_changed<Sheet>(node)) return;
        put(world, commands, node, surface_of(dress::toast_look(palette)));
    });
}

} // namespace velmor_client::glass::pane
