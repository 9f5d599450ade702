/*
 * Builds the toggle button's scene: a focusable checkbox node dressed as glass, with one label
 * child.
 */
#include "glass/toggle_button/toggle_button.hpp"

#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::toggle_button {

namespace ui = engine::ui;

engine::Scene toggle_button(std::string label) {
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.min_height = ui::Val::px(HEIGHT);
        st.min_width = ui::Val::px(0);
        st.padding = ui::Edges::axes(ui::Val::px(13.12f), ui::Val::px(8.8f));
        // Far more than half the height, so the ends are full half circles.
        st.border_radius = ui::Corners::all(ui::Val::px(999));
        st.align_items = ui::Align::Center;
        st.justify_content = ui::Justify::Center;
    });
    // self_update lets the checkbox flip its own checked value, so no observer is attached here;
    // tab index 0 puts the button in the keyboard's focus order.
    s.patch<ToggleButton>([](ToggleButton&) {})
        .patch<ui::Checkbox>([](ui::Checkbox& c) { c.self_update = true; })
        .patch<ui::HoverFlag>([](ui::HoverFlag&) {})
        .patch<ui::TabIndex>([](ui::TabIndex& t) { t.value = 0; });
    glass_part(s);
    s.child(
        resolve_label_entry(text_record(std::move(label), 600, TEXT_SIZE, theme::palette().ink), -0.01f * TEXT_SIZE));
    return s;
}

} // namespace velmor_client::glass::toggle_button
