/*
 * Composes captions, labels and notices from text records, choosing the inks and whether the
 * optional line shows. An empty optional line stays in the tree with its display off, so the
 * structure is the same with or without it.
 */
#include "glass/scenes/labels.hpp"

#include "glass/dress/colour.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass {

namespace ui = engine::ui;

namespace {

ui::Display shown_if(const std::string& text) { return text.empty() ? ui::Display::None : ui::Display::Flex; }

} // namespace

engine::Scene caption_label(const std::optional<std::string>& caption, const std::string& error) {
    const theme::Palette& p = theme::palette();
    const bool failed = !error.empty();
    // The error replaces the caption rather than joining it: with the caption "Port" and the error
    // "In use", only "In use" is shown.
    std::string shown = failed ? error : caption.value_or(std::string{});
    const ui::Color colour = failed ? p.danger : dress::soft_ink(p.ink, p.ink_muted);
    // Settled before the text is moved into its record, since a moved-from string need not keep
    // its contents.
    const ui::Display display = shown_if(shown);
    return resolve_caption_entry(display, text_record(std::move(shown), 400, 10.24f, colour));
}

engine::Scene value_label(std::string title, std::string subtitle, ui::Color a, ui::Color b) {
    // Only the subtitle can hide; an empty title still gets its node.
    const ui::Display display = shown_if(subtitle);
    std::vector<engine::Scene> lines;
    lines.push_back(resolve_template_scene(text_record(std::move(title), 650, 12.16f, a)));
    lines.push_back(
        resolve_caption_entry(display, text_record(std::move(subtitle), 400, 10.72f, dress::soft_ink(a, b))));
    // Ignored by picking, so a press on the texts can reach the control they label, such as a
    // radio row.
    return resolve_text_column_entry(1.28f, ui::Pickable::ignore(), std::move(lines));
}

engine::Scene notice_text(NoticeText notice) {
    const theme::Palette& p = theme::palette();
    const ui::Display display = shown_if(notice.body);
    engine::Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([basis = notice.basis, min_width = notice.min_width, gap = notice.gap](ui::Style& st) {
            st.flex_direction = ui::FlexDirection::Column;
            st.flex_grow = 1;
            st.flex_basis = basis;
            st.min_width = min_width;
            st.row_gap = ui::Val::px(gap);
        });
    s.child(resolve_template_scene(text_record(std::move(notice.title), 700, notice.title_size, p.ink)));
    s.child(resolve_caption_entry(
        display, text_record(std::move(notice.body), 400, notice.body_size, dress::soft_ink(p.ink, p.ink_muted))));
    return s;
}

} // namespace velmor_client::glass
