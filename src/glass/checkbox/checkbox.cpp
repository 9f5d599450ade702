/*
 * Builds a checkbox row as a scene: the row node holds the checkbox state, and its children are
 * the tick box and the label. The box and its glyph ignore picking, so a press on them counts for
 * the row. Nothing here draws the tick; its colours come from the look of the `Tick` part on the
 * box.
 */
#include "glass/checkbox/checkbox.hpp"

#include "glass/scenes/labels.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass {

namespace ui = engine::ui;

std::vector<engine::Scene> resolve_tick_box_scene(std::string title, std::string caption) {
    engine::Scene box;
    box.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.width = ui::Val::px(checkbox::BOX);
        st.height = ui::Val::px(checkbox::BOX);
        // Without this a long title could squeeze the box below its 22 px width.
        st.flex_shrink = 0;
        st.margin = {ui::Val::px(0), ui::Val::px(0), ui::Val::px(checkbox::BOX_TOP), ui::Val::px(0)};
        st.border_radius = ui::Corners::all(ui::Val::px(6.4f));
        st.align_items = ui::Align::Center;
        st.justify_content = ui::Justify::Center;
    });
    box.patch<checkbox::Tick>([](checkbox::Tick&) {});
    glass_part(box);
    box.insert(ui::Pickable::ignore());
    engine::Scene tick;
    // The glyph starts fully transparent; the box's look gives it visible ink only when checked.
    tick.insert(ui::UiNode{}).insert(words::glyph("check", ui::Color{0, 0, 0, 0}, 11)).insert(ui::Pickable::ignore());
    box.child(std::move(tick));

    const theme::Palette& p = theme::palette();
    std::vector<engine::Scene> list;
    // Child order is layout order: the box comes first, the texts after it.
    list.push_back(std::move(box));
    list.push_back(value_label(std::move(title), std::move(caption), p.ink, p.ink_muted));
    return list;
}

} // namespace velmor_client::glass

namespace velmor_client::glass::checkbox {

engine::Scene checkbox_row(CheckRow row) {
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.column_gap = ui::Val::px(ROW_GAP);
        st.align_items = ui::Align::Start;
    });
    // No handler is attached here: `self_update` leaves flipping the state to the UI layer's
    // checkbox.
    s.patch<ui::Checkbox>([](ui::Checkbox& c) { c.self_update = true; })
        .patch<ui::HoverFlag>([](ui::HoverFlag&) {})
        .patch<ui::TabIndex>([](ui::TabIndex& t) { t.value = 0; });
    s.children(resolve_tick_box_scene(std::move(row.title), std::move(row.caption)));
    return s;
}

} // namespace velmor_client::glass::checkbox
