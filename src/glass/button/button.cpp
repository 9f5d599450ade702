/*
 * Builds labelled and icon buttons on one shared panel. Both go through the same shape step, which
 * fills the panel's measures from a size row and prepares the label; the icon button passes an
 * empty label and adds a glyph.
 */
#include "glass/button/button.hpp"

#include "glass/icon_button/icon_button.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::button {

namespace ui = engine::ui;

const SizeRow& size_row(std::uint8_t row) {
    return BUTTON_SIZES[row < BUTTON_SIZES.size() ? row : BUTTON_SIZES.size() - 1];
}

ButtonShape button_label(std::string text, std::uint8_t variant, std::uint8_t row, float padding, float min_width) {
    const SizeRow& r = size_row(row);
    ButtonShape shape;
    shape.panel.min_height = r.height;
    shape.panel.min_width = min_width;
    shape.panel.padding = {ui::Val::px(padding), ui::Val::px(padding), ui::Val::px(r.cross_padding),
                           ui::Val::px(r.cross_padding)};
    shape.panel.column_gap = COLUMN_GAP;
    shape.panel.radius = 999;
    shape.panel.variant = variant;
    // Must be read before the text is moved into the record on the next line.
    const ui::Display display = text.empty() ? ui::Display::None : ui::Display::Flex;
    TextRecord label = text_record(std::move(text), 600, r.text_size, theme::palette().ink);
    engine::Scene scene = resolve_template_scene(std::move(label));
    // Spacing scales with the text: row 1 gives −0.01 × 14.08, about −0.14 px.
    scene.patch<ui::Style>([display](ui::Style& s) { s.display = display; })
        .patch<ui::TextBlock>([spacing = -0.01f * r.text_size](ui::TextBlock& t) { t.font.letter_spacing = spacing; });
    shape.label = std::move(scene);
    return shape;
}

// The row is used twice, for the label padding here and for the other measures inside
// button_label. The minimum width of 0 lets the text set the width.
engine::Scene button_with_label(Labelled labelled) {
    ButtonShape shape =
        button_label(std::move(labelled.text), labelled.variant, labelled.row, size_row(labelled.row).label_padding, 0);
    engine::Scene s = shared_panel_scene(shape.panel);
    s.child(std::move(shape.label));
    return s;
}

engine::Scene button(std::string_view icon, std::uint8_t row, std::uint8_t variant) {
    const float height = size_row(row).height;
    // No side padding and a minimum width equal to the height make the panel a circle; row 1 gives
    // 44 by 44 with a glyph of 18.48 px.
    ButtonShape shape = button_label({}, variant, row, 0, height);
    engine::Scene glyph;
    // The glyph ignores the pointer, so hover and press reach the button beneath it.
    glyph.insert(ui::UiNode{})
        .insert(words::glyph(icon, ui::Color{0, 0, 0, 0}, GLYPH_SHARE * height))
        .insert(ui::Pickable::ignore())
        .insert(icon_button::Drawn{});
    engine::Scene s;
    // Keeps its own copy of the icon name, since the argument is only a view.
    s.insert(icon_button::IconButton{std::string(icon)});
    apply_shared_panel(s, shape.panel);
    s.child(std::move(shape.label)).child(std::move(glyph));
    return s;
}

} // namespace velmor_client::glass::button
