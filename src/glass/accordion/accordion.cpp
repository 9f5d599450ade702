/*
 * Builds accordion items and keeps them up to date. accordion_title makes the item with its title
 * row and attaches toggle_item to presses on that row. AccordionItem is the shared state:
 * refresh_accordion_items writes divided, toggle_item writes open, and animate_accordions turns
 * both into border, height cut, hairline and glyph rotation. An item is animated only while its
 * first child carries Title, so content must be added after the title row.
 */
#include "glass/accordion/accordion.hpp"

#include "glass/dress/colour.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmor_client::glass::accordion {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

namespace {

// d scales the line's alpha, so 0 keeps the layer but makes it invisible.
paint::Surface hairline(const theme::Palette& p, float d) {
    paint::Surface s;
    s.layers.push_back(paint::Inset{dress::times_alpha(p.line, d), 0, 1, 0, 0, 0});
    s.opacity = 1;
    return s;
}

} // namespace

Scene accordion_title(std::string label, bool open) {
    const theme::Palette& p = theme::palette();
    Scene glyph = resolve_template_scene(TextRecord{words::glyph("plus", dress::soft_ink(p.ink, p.ink_muted), 12)});
    // animate_accordions turns a child of the title only if it has both Mark and NodeTransform;
    // without either the glyph would stay still.
    glyph.insert(Mark{}).insert(ui::NodeTransform{});

    Scene title;
    title.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.flex_shrink = 0;
            st.padding = {ui::Val::px(1.6f), ui::Val::px(1.6f), ui::Val::px(14.4f), ui::Val::px(14.4f)};
            st.align_items = ui::Align::Center;
            st.justify_content = ui::Justify::SpaceBetween;
        })
        .insert(Title{})
        .insert(ui::Button{})
        .insert(ui::HoverFlag{})
        .insert(ui::TabIndex{0})
        .child(resolve_template_scene(text_record(std::move(label), 600, 12.48f, p.ink)))
        .child(std::move(glyph))
        .observe<ui::Activate>(toggle_item);

    Scene item;
    item.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.flex_direction = ui::FlexDirection::Column;
            st.padding = {ui::Val::px(0), ui::Val::px(0), ui::Val::px(0), ui::Val::px(13.6f)};
            // Clipping is what hides the content once animate_accordions limits the height;
            // without it a closed item's content would spill out below.
            st.overflow = ui::Overflow::clip();
        })
        .insert(AccordionItem{open, false})
        .insert(paint::Surface{})
        .child(std::move(title));
    return item;
}

void refresh_accordion_items(World& world) {
    // Collected first and written after the query, so that no item is modified while the query is
    // still walking the world.
    std::vector<std::pair<Entity, bool>> items;
    world.query<const Accordion, const engine::Children>().changed<engine::Children>().each(
        [&](const Accordion&, const engine::Children& kids) {
            for (std::size_t i = 0; i < kids.list.size(); ++i) items.emplace_back(kids.list[i], i != 0);
        });
    // Marked changed even when the value stays.
    for (const auto& [e, divided] : items)
        if (AccordionItem* item = world.get_mut<AccordionItem>(e)) item->divided = divided;
}

void toggle_item(World& world, engine::On<ui::Activate>& on) {
    // The observer sits on the title row, so the item is its parent and the accordion its
    // grandparent. A node placed between them makes the press do nothing.
    const Entity item = world.parent(on.target());
    const Entity owner = item ? world.parent(item) : Entity{};
    const Accordion* acc = owner ? world.get<Accordion>(owner) : nullptr;
    if (!acc || !world.has<engine::Children>(owner)) return;
    const AccordionItem* own = world.get<AccordionItem>(item);
    // Read before the loop, which may close this very item. In an exclusive accordion an open item
    // gives next = false and ends closed; a closed one gives true, the loop closes its siblings,
    // and the last step opens it.
    const bool next = own ? !own->open : false;
    const bool multiple = acc->multiple;
    // Copied, so the loop holds no view into the world's child list while it sets components.
    const std::vector<Entity> kids(world.children(owner).begin(), world.children(owner).end());
    for (Entity c : kids)
        if (const AccordionItem* it = world.get<AccordionItem>(c)) {
            AccordionItem v = *it;
            v.open = v.open && multiple;
            world.set(c, v);
        }
    if (const AccordionItem* it = world.get<AccordionItem>(item)) {
        AccordionItem v = *it;
        v.open = next;
        world.set(item, v);
    }
}

void animate_accordions(World& world) {
    const auto* time = world.try_resource<engine::Time>();
    const float dt = std::min(time ? time->delta_f32() : 0.0f, MAX_STEP);
    // Easing that depends on elapsed time rather than frame count: at 1/60 s, k is about 0.21. A
    // long frame is capped at 0.05 s, so k stays near 0.51 at most. Without a Time resource k is
    // 0.
    const float k = 1 - std::exp(-dt / TURN_EASE);
    const theme::Palette& p = theme::palette();

    struct Work {
        Entity item;
        Entity title;
        AccordionItem state;
    };
    std::vector<Work> work;
    world.query<const AccordionItem, const engine::Children>().each(
        [&](Entity e, const AccordionItem& it, const engine::Children& kids) {
            if (!kids.list.empty() && world.has<Title>(kids.list.front())) work.push_back({e, kids.list.front(), it});
        });

    for (const Work& w : work) {
        const ui::Node* title_node = ui::node_of(world, w.title);
        // Scales the computed height to the logical pixels that Val::px takes; 0 when the title
        // has no node.
        const float h = title_node ? title_node->computed.size.y * title_node->computed.inverse_scale_factor : 0;
        const float d = w.state.divided ? 1.0f : 0.0f;

        if (const ui::Style* style = world.get<ui::Style>(w.item)) {
            ui::Style st = *style;
            st.border.left = st.border.right = st.border.bottom = ui::Val::px(0);
            st.border.top = ui::Val::px(d);
            // Closed, the item is as tall as its title plus its top border: a 30 px title gives 31
            // when divided and 30 when not.
            st.max_height = w.state.open ? ui::Val::auto_() : ui::Val::px(h + d);
            world.set(w.item, std::move(st));
        }

        if (const paint::Surface* surface = world.get<paint::Surface>(w.item)) {
            const paint::Surface target = hairline(p, d);
            // Compared first, so an unchanged surface is not marked changed every frame.
            if (surface->opacity != target.opacity || surface->layers != target.layers) world.set(w.item, target);
        }

        const float goal = w.state.open ? OPEN_TURN : 0.0f;
        for (Entity c : world.children(w.title)) {
            const ui::NodeTransform* t = world.get<ui::NodeTransform>(c);
            if (!t || !world.has<Mark>(c)) continue;
            // Wraps the angle into -π to π, so whole turns are dropped before easing: 6.38 becomes
            // about 0.10.
            const float a = std::atan2(std::sin(t->rotation), std::cos(t->rotation));
            // Easing covers a fraction of the remaining angle and would not quite arrive, so the
            // last 0.001 rad is snapped to the goal.
            const float next = std::abs(goal - a) < 0.001f ? goal : a + k * (goal - a);
            ui::NodeTransform moved = *t;
            moved.rotation = next;
            world.set(c, moved);
        }
    }
}

} // namespace velmor_client::glass::accordion
