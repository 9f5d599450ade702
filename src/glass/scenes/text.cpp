/*
 * Assembles text nodes from a TextRecord: text_record fills the block with font, line height,
 * colour and no line breaking, and the resolve functions move that block into a scene. The label
 * entry builds on the plain text scene, while the caption entry inserts the same parts itself and
 * sets the node's display between them.
 */
#include "glass/scenes/text.hpp"

#include "theme/faces.hpp"

#include <engine/ui/entities.hpp>

#include <cmath>

namespace velmor_client::glass {

namespace ui = engine::ui;

// The two parts are rounded apart, not as a sum: size 16 gives round(16.176) + round(5.648) = 16 +
// 6 = 22 px.
float label_line_height(float size) { return std::round(size * 1.011f) + std::round(size * 0.353f); }

TextRecord text_record(std::string text, float weight, float size, ui::Color colour) {
    TextRecord r;
    r.block.text = std::move(text);
    r.block.font = theme::text_font(weight, size);
    r.block.font.line_height = engine::text::LineHeight::px(label_line_height(size));
    r.block.line_break = engine::text::LineBreak::None;
    r.block.color = colour;
    return r;
}

engine::Scene resolve_template_scene(TextRecord record) {
    engine::Scene s;
    s.insert(ui::UiNode{}).insert(std::move(record.block)).insert(record.picking);
    return s;
}

engine::Scene resolve_label_entry(TextRecord record, float letter_spacing) {
    engine::Scene s = resolve_template_scene(std::move(record));
    // Has to come after the block is inserted, as it edits that block's font in place.
    s.patch<ui::TextBlock>([letter_spacing](ui::TextBlock& t) { t.font.letter_spacing = letter_spacing; });
    return s;
}

engine::Scene resolve_caption_entry(ui::Display display, TextRecord record) {
    engine::Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([display](ui::Style& st) { st.display = display; })
        .insert(std::move(record.block))
        .insert(record.picking);
    return s;
}

engine::Scene resolve_text_column_entry(float row_gap, ui::Pickable picking, std::vector<engine::Scene> children) {
    engine::Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([row_gap](ui::Style& st) {
            st.flex_direction = ui::FlexDirection::Column;
            st.row_gap = ui::Val::px(row_gap);
        })
        .insert(picking)
        .children(std::move(children));
    return s;
}

} // namespace velmor_client::glass
