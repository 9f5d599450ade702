/*
 * Assembles the switch row as a tree: texts on the left, then the track with the knob as its
 * child. The row node alone holds the checkbox, hover flag and tab index, while the texts and both
 * parts ignore the pointer. Checked and pressed looks are not set here; the builder only lays out
 * the resting, unchecked shape.
 */
#include "glass/switch/switch.hpp"

#include "glass/dress/colour.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::switch_ {

namespace ui = engine::ui;

namespace {

// The knob is absolute inside the track, so its look can move it without disturbing the layout.
// Its 22 px height plus the 3 px inset above leaves 3 px below in the 28 px track.
engine::Scene knob() {
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.position = ui::Position::Absolute;
        st.left = ui::Val::px(KNOB_INSET);
        st.top = ui::Val::px(KNOB_INSET);
        st.width = ui::Val::px(KNOB_WIDTH);
        st.height = ui::Val::px(KNOB_HEIGHT);
        st.border_radius = ui::Corners::all(ui::Val::px(999));
    });
    s.patch<Knob>([](Knob&) {});
    glass_part(s);
    // A press on the knob is meant for the row, which owns the checkbox.
    s.insert(ui::Pickable::ignore());
    return s;
}

engine::Scene track() {
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.width = ui::Val::px(TRACK_WIDTH);
        st.height = ui::Val::px(TRACK_HEIGHT);
        // Keeps the track at full width when long texts squeeze the row.
        st.flex_shrink = 0;
        st.border_radius = ui::Corners::all(ui::Val::px(999));
    });
    s.patch<Track>([](Track&) {});
    glass_part(s);
    s.insert(ui::Pickable::ignore());
    s.child(knob());
    return s;
}

} // namespace

engine::Scene switch_row(SwitchRow row) {
    const theme::Palette& p = theme::palette();
    // The caption is tested here because it is moved away a few lines down.
    const ui::Display caption_shown = row.caption.empty() ? ui::Display::None : ui::Display::Flex;
    std::vector<engine::Scene> texts;
    texts.push_back(resolve_template_scene(text_record(std::move(row.title), 620, 14.08f, p.ink)));
    texts.push_back(resolve_caption_entry(
        caption_shown, text_record(std::move(row.caption), 400, 11.52f, dress::soft_ink(p.ink, p.ink_muted))));
    engine::Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([](ui::Style& st) {
        st.min_width = ui::Val::px(192);
        st.column_gap = ui::Val::px(16);
        st.align_items = ui::Align::Center;
        st.justify_content = ui::Justify::SpaceBetween;
    });
    // With self_update the checkbox flips its own checked mark, so the builder attaches no handler
    // for it.
    s.patch<ui::Checkbox>([](ui::Checkbox& c) { c.self_update = true; })
        .patch<ui::HoverFlag>([](ui::HoverFlag&) {})
        .patch<ui::TabIndex>([](ui::TabIndex& t) { t.value = 0; });
    s.child(resolve_text_column_entry(2.4f, ui::Pickable::ignore(), std::move(texts)));
    s.child(track());
    return s;
}

} // namespace velmor_client::glass::switch_
