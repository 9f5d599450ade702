/*
 * Builds radio rows and their group as scenes and moves the choice with the arrow keys. A row puts
 * the dot and its labels under one radio button node; the group takes finished rows as children
 * and observes key events on its root. step_choice only reads which option is checked and
 * activates another, leaving the change of state to the UI layer.
 */
#include "glass/radio/radio.hpp"

#include "glass/scenes/labels.hpp"
#include "glass/scenes/parts.hpp"
#include "theme/palette.hpp"

#include <engine/ui/interact.hpp>

#include <deque>

namespace velmor_client::glass {

namespace ui = engine::ui;

std::vector<engine::Scene> resolve_radio_dot_scene(std::string title, std::string caption) {
    engine::Scene dot;
    dot.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.width = ui::Val::px(radio::DOT);
        st.height = ui::Val::px(radio::DOT);
        // Keeps the dot round when long texts squeeze the row.
        st.flex_shrink = 0;
        st.margin = {ui::Val::px(0), ui::Val::px(0), ui::Val::px(1.27f), ui::Val::px(0)};
        st.border_radius = ui::Corners::all(ui::Val::px(radio::DOT / 2));
    });
    dot.patch<radio::Dot>([](radio::Dot&) {});
    glass_part(dot);
    // The pointer passes through the dot to the row, which carries the radio button.
    dot.insert(ui::Pickable::ignore());

    const theme::Palette& p = theme::palette();
    std::vector<engine::Scene> list;
    list.push_back(std::move(dot));
    list.push_back(value_label(std::move(title), std::move(caption), p.ink, p.ink_muted));
    return list;
}

} // namespace velmor_client::glass

namespace velmor_client::glass::radio {

using engine::Entity;
using engine::World;

engine::Scene radio_row(RadioRow row) {
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.column_gap = ui::Val::px(ROW_GAP);
        st.align_items = ui::Align::Start;
    });
    s.patch<ui::RadioButton>([](ui::RadioButton&) {}).patch<ui::HoverFlag>([](ui::HoverFlag&) {});
    s.children(resolve_radio_dot_scene(std::move(row.title), std::move(row.caption)));
    return s;
}

engine::Scene radio_group(std::vector<engine::Scene> options) {
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.flex_direction = ui::FlexDirection::Column;
        st.row_gap = ui::Val::px(GROUP_GAP);
        st.margin = {ui::Val::px(2), ui::Val::px(2), ui::Val::px(0), ui::Val::px(0)};
    });
    s.patch<ui::RadioGroup>([](ui::RadioGroup& g) { g.self_update = true; }).patch<ui::TabIndex>([](ui::TabIndex& t) {
        t.value = 0;
    });
    s.observe<ui::KeyEvent>(step_choice);
    s.children(std::move(options));
    return s;
}

void step_choice(World& world, engine::On<ui::KeyEvent>& key) {
    const ui::Key k = key->key.key;
    const bool forward = k == ui::Key::Down || k == ui::Key::Right;
    // Other keys return before stop is called, so they remain available to other handlers.
    if (!forward && k != ui::Key::Up && k != ui::Key::Left) return;
    const Entity group = key.target();
    // The group's options in tree order (breadth-first, as the UI layer's group walks them).
    std::vector<Entity> options;
    std::deque<Entity> todo{group};
    while (!todo.empty()) {
        const Entity e = todo.front();
        todo.pop_front();
        // The walk starts at the group itself, which must not count as one of its own options.
        if (e != group && world.has<ui::RadioButton>(e)) options.push_back(e);
        if (const auto* children = world.get<engine::Children>(e))
            todo.insert(todo.end(), children->list.begin(), children->list.end());
    }
    if (options.empty()) return;
    const int n = static_cast<int>(options.size());
    // Stays -1 when nothing is checked; if several options are, the last in tree order counts.
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (world.has<ui::Checked>(options[i])) at = i;
    for (int step = 1; step <= n; ++step) {
        // The remainder keeps its sign in C++, hence the added n: with 3 options and the first
        // checked, Up gives (-1 % 3 + 3) % 3 = 2, the last. With none checked, the walk starts at
        // 0 going forward and at n - 1 going back.
        const int i = at < 0 ? (forward ? step - 1 : n - step) : ((at + (forward ? step : -step)) % n + n) % n;
        if (world.has<ui::Disabled>(options[i])) continue;
        // Reached at step n, when every other option is disabled: nothing is activated and the key
        // is not stopped.
        if (i == at) return;
        key.stop();
        ui::activate(world.resource_mut<ui::UiTree>(), ui::node_id(world, options[i]));
        return;
    }
}

} // namespace velmor_client::glass::radio
