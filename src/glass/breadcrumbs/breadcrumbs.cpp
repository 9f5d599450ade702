/*
 * Keeps a trail of crumbs in step with its list of labels and reports presses. The trail starts
 * with labels only; the rebuild system sees the change and spawns one holder per label, each with
 * a separator and a button. A press on a button climbs from the crumb to the trail and triggers
 * CrumbChosen there with the label's index.
 */
#include "glass/breadcrumbs/breadcrumbs.hpp"

#include "glass/dress/colour.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ecs.hpp>

#include <unordered_set>

namespace velmor_client::glass::breadcrumbs {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

Scene breadcrumbs_scene(std::vector<std::string> labels, Entity parent) {
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.flex_wrap = ui::FlexWrap::Wrap;
            st.align_items = ui::Align::Center;
        })
        .insert(Breadcrumbs{std::move(labels)});
    // Without a parent the trail is left as a root of its own.
    if (parent) s.child_of(parent);
    return s;
}

Scene trail_scene(Entity parent, std::vector<Scene> crumbs) {
    Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) { st.align_items = ui::Align::Center; });
    s.child_of(parent);
    s.children(std::move(crumbs));
    return s;
}

std::vector<Scene> crumb_scene(std::string label, Crumb crumb) {
    const theme::Palette& p = theme::palette();
    // The separator has no Crumb part, so the crumb dress does not recolour it; this colour comes
    // from the palette at build time.
    const ui::Color muted = dress::faded(dress::soft_ink(p.ink, p.ink_muted), SEPARATOR_FADE, p.backdrop_luma);
    Scene separator = resolve_template_scene(text_record("/", 400, 11.52f, muted));
    // The first separator is hidden rather than left out, so each holder has the same two
    // children.
    separator.patch<ui::Style>([first = crumb.index == 0](ui::Style& st) {
        st.margin = {ui::Val::px(SEPARATOR_MARGIN), ui::Val::px(SEPARATOR_MARGIN), ui::Val::px(0), ui::Val::px(0)};
        st.display = first ? ui::Display::None : ui::Display::Flex;
    });

    // Follows the same rule as the crumb's look at rest, so the text starts in the colour the
    // dress will give it.
    const ui::Color text = crumb.current ? p.ink : dress::soft_ink(p.ink, p.ink_muted);
    Scene button;
    button.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style&) {})
        .insert(crumb)
        .insert(ui::Button{})
        .insert(ui::HoverFlag{});
    glass_part(button)
        .child(resolve_template_scene(text_record(std::move(label), 400, 11.52f, text)))
        .observe<ui::Activate>(choose_crumb);
    std::vector<Scene> out;
    out.push_back(std::move(separator));
    out.push_back(std::move(button));
    return out;
}

// Spawns and despawns go through commands because the query is still iterating.
void rebuild_breadcrumbs(World& world) {
    engine::Commands commands = world.commands();
    world.query<const Breadcrumbs>().changed<Breadcrumbs>().each([&](Entity trail, const Breadcrumbs& b) {
        // Removes every child of the trail, including one added from elsewhere. An empty label
        // list therefore leaves the trail bare.
        for (Entity c : world.children(trail)) commands.despawn(c);
        const std::size_t n = b.labels.size();
        // For three labels the crumbs are {0, false}, {1, false} and {2, true}: only the last is
        // current.
        for (std::size_t i = 0; i < n; ++i)
            commands.spawn_scene(trail_scene(trail, crumb_scene(b.labels[i], Crumb{i, i + 1 == n})));
    });
}

void choose_crumb(World& world, engine::On<ui::Activate>& on) {
    const Entity pressed = on.target();
    const Crumb* crumb = world.get<Crumb>(pressed);
    if (!crumb || crumb->current) return;
    // The crumb's direct parent is its holder, so the search goes on up to the first Breadcrumbs
    // and stops there.
    for (Entity a : world.ancestors(pressed))
        if (world.has<Breadcrumbs>(a)) {
            world.commands().trigger(a, CrumbChosen{crumb->index});
            return;
        }
}

} // namespace velmor_client::glass::breadcrumbs
