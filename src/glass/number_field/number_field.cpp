/*
 * Builds a number field and changes its number when a nudge button is activated. The number has no
 * component of its own: it lives as text in the editable node, is read back with `parse_number`
 * and is written as a queued edit. The buttons carry their signed step in `Nudge`, and the
 * observer finds the text starting from the button, so both must stay within the same field.
 */
#include "glass/number_field/number_field.hpp"

#include "glass/dress/colour.hpp"
#include "glass/field/field.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <charconv>
#include <cmath>

namespace velmor_client::glass::number_field {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

namespace {

// The labels' and the nudge glyphs' colour.
ui::Color soft_ink(const theme::Palette& p) { return dress::soft_ink(p.ink, p.ink_muted); }

Scene label_text(std::string label, const theme::Palette& p) {
    return resolve_label_entry(text_record(std::move(label), 650, 10.88f, soft_ink(p)), 0.217f);
}

// The number between the nudge buttons, with a hairline on each side.
Scene value_segment(float value, const theme::Palette& p) {
    ui::Style segment;
    segment.flex_grow = 1;
    // Without a zero minimum a long number would hold the segment at its text's width and push the
    // nudge buttons out of the well.
    segment.min_width = ui::Val::px(0);
    segment.padding = {ui::Val::px(5.8f), ui::Val::px(5.8f), ui::Val::px(10.56f), ui::Val::px(10.56f)};
    paint::Surface hairlines{{paint::Inset{p.line, 1, 0, 0, 0, 0}, paint::Inset{p.line, -1, 0, 0, 0, 0}}, 1};

    ui::Style wrapper;
    wrapper.flex_grow = 1;
    // A zero basis makes the width come from the free space and not from the digits, so the input
    // keeps its width while the number changes.
    wrapper.flex_basis = ui::Val::px(0);
    wrapper.min_width = ui::Val::px(0);

    Scene input = field::field_input_ref(words::number_text(value), "", {.lines = 1.0f, .centred = true});
    // The filter judges single characters, so text such as "-" or "1.2.3" can still be typed;
    // `parse_number` deals with it.
    input.patch<ui::EditableText>([](ui::EditableText& e) { e.filter = accepts; });
    return Scene()
        .insert(ui::UiNode{})
        .insert(segment)
        .insert(std::move(hairlines))
        .child(Scene().insert(ui::UiNode{}).insert(wrapper).child(std::move(input)));
}

} // namespace

bool accepts(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-' || c == U'.'; }

float parse_number(std::string_view text) {
    // `from_chars` takes no leading plus, so one is dropped: "+5" reads as 5. Before a second sign
    // it stays, so "+-5" fails to parse and counts as 0 instead of -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" and "1.2.3" give 0, not 12 or 1.2. Empty text and
    // values out of a float's range fail through `error`, while "inf" and "nan" parse well and are
    // caught by the finite check.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

Scene icon_glyph_label(std::string_view icon, float step) {
    ui::Style style;
    style.min_width = ui::Val::px(37.6f);
    style.align_items = ui::Align::Center;
    style.justify_content = ui::Justify::Center;
    return Scene()
        .insert(ui::UiNode{})
        .insert(style)
        .insert(Nudge{step})
        .insert(ui::Button{})
        .insert(ui::HoverFlag{})
        .observe<ui::Activate>(nudge)
        .child(resolve_template_scene({words::glyph(icon, soft_ink(theme::palette()), 12)}));
}

Scene number_field(std::string label, float value, float step) {
    const theme::Palette& p = theme::palette();
    ui::Style column;
    column.width = ui::Val::percent(100);
    column.flex_direction = ui::FlexDirection::Column;
    column.row_gap = ui::Val::px(6.08f);

    ui::Style row;
    row.flex_grow = 1; // the well's whole width, so that the number takes what the nudges leave
    row.padding = ui::Edges::px(1);
    // The minus button gets the negated step, so `nudge` has one addition for both: with a step of
    // 0.5 they carry -0.5 and 0.5.
    const Scene parts = Scene()
                            .insert(ui::UiNode{})
                            .insert(row)
                            .child(icon_glyph_label("minus", -step))
                            .child(value_segment(value, p))
                            .child(icon_glyph_label("plus", step));
    return Scene()
        .insert(ui::UiNode{})
        .insert(column)
        .child(label_text(std::move(label), p))
        .child(field::well_scene(parts, {ui::Val::px(13), ui::Val::px(13), ui::Val::px(12.2f), ui::Val::px(12.2f)},
                                 16.8f));
}

void nudge(World& world, engine::On<ui::Activate>& on) {
    const Entity button = on.original_target();
    const Nudge* step = world.get<Nudge>(button);
    const std::optional<Entity> text = field::field_text(world, button);
    if (!step || !text) return;
    ui::EditableText* editable = world.get_mut<ui::EditableText>(*text);
    if (!editable) return;
    // The text comes in two pieces; joining them lets a number divided between them read whole, so
    // "1" and "25" give 125. Text that does not parse starts from 0, and the sum is not held to a
    // range.
    const auto [before, after] = editable->pieces();
    const float value = parse_number(before + after) + step->step;
    // The old text has to go before the insert, or the new number would land among the old digits.
    ui::clear_text(*editable);
    editable->queued.push_back(ui::TextEdit::insert(words::number_text(value)));
}

} // namespace velmor_client::glass::number_field
