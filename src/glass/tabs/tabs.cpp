/*
 * Keeps a tab strip in step with its panes. select_tabs finds containers whose child list or tab
 * labels changed and rebuilds their segments, each linked to its pane by Shows. show_tab_panes
 * then reads which segments are checked and sets the panes' display from that. The checked mark on
 * a segment is therefore the state that decides what is seen, and a rebuild has to carry it over
 * to the new segments.
 */
#include "glass/tabs/tabs.hpp"

#include <engine/ecs.hpp>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace velmor_client::glass {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

Scene resolve_tab_scene(TabValue value) {
    Scene s;
    s.base(resolve_segment_scene(std::move(value.segment)));
    // Applied after the base so that this padding is set on top of the segment's own style.
    s.patch<ui::Style>([padding = value.padding](ui::Style& st) { st.padding = padding; });
    s.child_of(value.parent);
    return s;
}

namespace tabs {

namespace {

// A snapshot of one pane for the length of a rebuild. `tab` points into the world's storage, so it
// must not be kept past that.
struct Pane {
    Entity entity;
    const Tab* tab;
    bool checked;
    bool disabled;
};

// The pane to choose: the one shown before while it is still a pane, else the first that asks to
// be, else the first enabled one.
std::optional<Entity> choose(const std::vector<Pane>& panes, Entity shown) {
    // `shown` is null when no old segment was checked, and then this pass matches nothing.
    for (const Pane& p : panes)
        if (shown && p.entity == shown) return p.entity;
    // A checked pane wins even when it is disabled; only the last pass looks at that mark.
    for (const Pane& p : panes)
        if (p.checked) return p.entity;
    for (const Pane& p : panes)
        if (!p.disabled) return p.entity;
    // Reached when there are no panes, or when all are disabled and none was shown or checked; no
    // segment is then chosen.
    return std::nullopt;
}

Scene tab_segment(std::string label, Entity strip) {
    TabValue v;
    v.segment.min_height = 34;
    v.segment.padding = {ui::Val::px(15.2f), ui::Val::px(15.2f), ui::Val::px(6.4f), ui::Val::px(6.4f)};
    v.segment.radii = ui::Corners::all(ui::Val::px(segmented::PILL));
    v.segment.children.push_back(segmented::segment_label(std::move(label)));
    v.padding = {ui::Val::px(16), ui::Val::px(16), ui::Val::px(0), ui::Val::px(0)};
    v.parent = strip;
    return resolve_tab_scene(std::move(v));
}

// Replaces the strip's segments in three stages: remember the pane shown, remove the old segments,
// spawn one per pane in child order. Without a strip among the children it does nothing.
void rebuild(World& world, Entity owner, engine::Commands& commands) {
    const auto kids = world.children(owner);
    const auto strip_it =
        std::find_if(kids.begin(), kids.end(), [&](Entity c) { return world.has<segmented::SegmentedControl>(c); });
    if (strip_it == kids.end()) return;
    const Entity strip = *strip_it;

    Entity shown;
    for (Entity seg : world.children(strip)) {
        const Shows* shows = world.get<Shows>(seg);
        // Children of the strip that carry no Shows were not made here and are left in place.
        if (!shows) continue;
        // Must be read before the segment is despawned, as the choice lives only on it. The first
        // checked segment counts.
        if (!shown && world.has<ui::Checked>(seg)) shown = shows->pane;
        commands.despawn(seg);
    }

    std::vector<Pane> panes;
    // The strip is among these children as well, but having no Tab it is not taken for a pane.
    for (Entity c : kids)
        if (const Tab* tab = world.get<Tab>(c))
            panes.push_back({c, tab, world.has<ui::Checked>(c), world.has<ui::Disabled>(c)});
    const std::optional<Entity> chosen = choose(panes, shown);

    for (const Pane& p : panes) {
        Scene s = tab_segment(p.tab->label, strip);
        s.insert(Shows{p.entity});
        // At most one new segment is checked. If panes A, B, C had B shown and A is removed, B
        // stays chosen; if B is removed, the choice falls to a checked pane, else the first
        // enabled one.
        if (chosen && *chosen == p.entity) s.insert(ui::Checked{});
        if (p.disabled) s.insert(ui::Disabled{});
        commands.spawn_scene(std::move(s));
    }
}

} // namespace

void select_tabs(World& world) {
    std::vector<Entity> due;
    world.query<const Tabs, const engine::Children>().changed<engine::Children>().each(
        [&](Entity e, const Tabs&, const engine::Children&) { due.push_back(e); });
    // A changed label does not alter the container's child list, so it is looked for separately
    // and traced up to the parent.
    world.query<const Tab, const engine::ChildOf>().changed<Tab>().each([&](const Tab&, const engine::ChildOf& up) {
        if (world.has<Tabs>(up.parent) && world.has<engine::Children>(up.parent)) due.push_back(up.parent);
    });
    std::unordered_set<std::uint64_t> done;
    engine::Commands commands = world.commands();
    // Three relabelled panes list their container three times; the set lets it be rebuilt once, so
    // its segments are not replaced repeatedly.
    for (Entity owner : due)
        if (done.insert(owner.bits()).second) rebuild(world, owner, commands);
}

void show_tab_panes(World& world) {
    // The wishes are gathered first so that no style is written while the query is running.
    std::vector<std::pair<Entity, bool>> wanted;
    world.query<const Shows>().each(
        [&](Entity seg, const Shows& shows) { wanted.emplace_back(shows.pane, world.has<ui::Checked>(seg)); });
    for (const auto& [pane, on] : wanted) {
        // Skips a link whose target is no longer a pane or has no UI node.
        if (!world.has<Tab>(pane) || !world.has<ui::UiNode>(pane)) continue;
        const ui::Style* style = world.get<ui::Style>(pane);
        // Starts from the existing style so that only the display changes; a shown pane is laid
        // out as Flex.
        ui::Style st = style ? *style : ui::Style{};
        st.display = on ? ui::Display::Flex : ui::Display::None;
        world.set(pane, std::move(st));
    }
}

} // namespace tabs

} // namespace velmor_client::glass
