/*
 * Builds tooltip bubbles and decides on each run which of them show. place_bubbles reads the
 * anchor that lift::Tied names, sets Bubble::shown from hover, focus and visibility, and switches
 * the node's display. The look turns shown into opacity, and the painted opacity comes back
 * through paint::Surface to tell when the fade is over.
 */
#include "glass/tooltip/tooltip.hpp"

#include "glass/dress/state.hpp"
#include "glass/lift/lift.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/scenes.hpp"
#include "theme/palette.hpp"

#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>

namespace velmor_client::glass::tooltip {

using engine::Entity;
using engine::World;
namespace ui = engine::ui;

namespace {

bool hovered(const World& world, Entity anchor) {
    const ui::HoverFlag* flag = world.get<ui::HoverFlag>(anchor);
    if (!flag) return false;
    // Where the anchor has a dress state, that decides instead of the raw flag: a code other than
    // HOVERED counts as not hovered, even with the pointer on it.
    if (const dress::State* state = world.get<dress::State>(anchor)) return state->code == dress::HOVERED;
    return flag->hovered;
}

// The focused entity when the focus is visible (it last moved by keyboard).
Entity visible_focus(const World& world) {
    const ui::UiTree* tree = world.try_resource<ui::UiTree>();
    if (!tree || !tree->focus.visible) return {};
    return ui::entity_of(world, tree->focus.node);
}

} // namespace

engine::Scene bubble(const std::string& text, bool below) {
    // The text's ink comes from the bubble's look, which fades it with the bubble.
    TextRecord label = text_record(text, 560, 11.56f, theme::palette().ink);
    label.block.font.line_height = engine::text::LineHeight::px(16);
    engine::Scene scene;
    // Hidden twice over, by Display::None and Bubble{false}, until place_bubbles wants it. Picking
    // ignores it, so a bubble over its anchor does not take the pointer away and hide itself.
    scene.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.position = ui::Position::Absolute;
            s.display = ui::Display::None;
            s.max_width = ui::Val::px(240);
            s.padding = ui::Edges::axes(ui::Val::px(11.2f), ui::Val::px(6.4f));
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Bubble{false})
        .insert(lift::Lifted{})
        .insert(lift::Beside{0.5f, 8, below})
        .insert(ui::Pickable::ignore());
    glass_part(scene);
    return scene.child(resolve_template_scene(std::move(label)));
}

void place_bubbles(World& world) {
    const Entity focus = visible_focus(world);
    world
        .query<const lift::Tied, engine::Opt<const lift::Seen>, engine::Mut<Bubble>, engine::Mut<ui::Style>,
               const paint::Surface>()
        .each([&](const lift::Tied& tied, const lift::Seen* seen, engine::Mut<Bubble> bubble,
                  engine::Mut<ui::Style> style, const paint::Surface& surface) {
            bool focused = false;
            if (focus)
                for (Entity up = world.parent(focus); up && !focused; up = world.parent(up))
                    focused = up == tied.anchor;
            // A bubble without lift::Seen counts as seen.
            const bool wanted = (!seen || seen->seen) && (hovered(world, tied.anchor) || focused);
            if (bubble->shown != wanted) bubble.write().shown = wanted;
            // Dropping the display as soon as the bubble is unwanted would cut the fade short: at
            // opacity 0.6 it stays Flex, at 0.01 or less it becomes None.
            const bool laid_out = wanted || surface.opacity > GONE_OPACITY;
            const ui::Display display = laid_out ? ui::Display::Flex : ui::Display::None;
            if (style->display != display) style.write().display = display;
        });
}

} // namespace velmor_client::glass::tooltip
