/*
 * Builds the form-field samples as scene values and spawns them in three rows under one frame. The
 * text, note and select samples end in labelled, which stacks a label, a well and an optional
 * caption; the search pill is a bare well, and the number field comes ready-made from its own
 * module. The builders work on plain values, moving smaller scenes into larger ones, and only
 * fields_section passes a finished scene to the commands. What a sample needs after that, such as
 * its chosen option or open state, travels with it as components and observers.
 */
#include "glass/disclosure/disclosure.hpp"
#include "glass/field/field.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/lift/lift.hpp"
#include "glass/number_field/number_field.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/labels.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/select/select.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velmor_client::glass::gallery {

namespace {

namespace ui = engine::ui;
using engine::Scene;

// Passed to sample_column for each sample in this section; the samples themselves ask for 100
// percent of their parent, so this is the one place to change their width.
constexpr float COLUMN = 220;

// Filled by position in fields_section, so the order of the members matters: five strings in a row
// would still compile if two were swapped. read_only comes last and has a default, so a sample
// leaves it out unless it is locked.
struct FieldSample {
    std::string label;
    std::string value;
    std::string placeholder;
    // Empty means no hint; caption turns that into nullopt before passing it on.
    std::string hint;
    std::string error; // not empty: the field shows invalid
    bool read_only = false;
};

// The starting padding for the wells here. The search and select samples patch in their own values
// after well_scene has applied these.
const ui::Edges WELL_PADDING{ui::Val::px(13), ui::Val::px(13), ui::Val::px(12.2f), ui::Val::px(12.2f)};
constexpr float WELL_RADIUS = 16.8f;

Scene field_label(std::string text) { return words({std::move(text), 650, 10.88f, 15, 0.217f, label_colour()}); }

// The label over the well over the caption line, filling its sample column.
Scene labelled(std::string label, Scene well, std::optional<Scene> caption) {
    // Children run from top to bottom in the order they are added. The caption is added outside
    // the chain because it may be absent, and then the column has two children and one gap of 6.08
    // px, with no blank space below the well.
    Scene column = Scene()
                       .insert(ui::UiNode{})
                       .patch<ui::Style>([](ui::Style& s) {
                           s.width = ui::Val::percent(100);
                           s.flex_direction = ui::FlexDirection::Column;
                           s.row_gap = ui::Val::px(6.08f);
                       })
                       .child(field_label(std::move(label)))
                       .child(std::move(well));
    if (caption) column.child(std::move(*caption));
    return column;
}

// Takes the sample by reference and copies the hint, so the caller can still move the label out
// afterwards. The error is passed even when empty; the Handle sample gives nullopt and "Letters
// only.", the Email sample its hint and an empty error.
Scene caption(const FieldSample& s) {
    return caption_label(s.hint.empty() ? std::nullopt : std::optional<std::string>(s.hint), s.error);
}

// A labelled one-line field.
Scene text_sample(FieldSample s) {
    // Only value and placeholder are moved out of s here. The error is still read for the well and
    // the caption, the hint for the caption, and the label is moved last, so none of those three
    // may be moved from at this point.
    Scene input =
        field::field_input(std::move(s.value), std::move(s.placeholder), {.lines = 1, .read_only = s.read_only});
    Scene well = field::well_scene(std::move(input), WELL_PADDING, WELL_RADIUS, !s.error.empty());
    Scene line = caption(s);
    return labelled(std::move(s.label), std::move(well), std::move(line));
}

// A labelled note: as many lines as it is given, never lower than four.
Scene note_sample(FieldSample s) {
    Scene input = field::field_input(std::move(s.value), std::move(s.placeholder),
                                     {.lines = std::nullopt, .read_only = s.read_only});
    // The minimum height goes on the well and not on the input, so a short note still gets a tall
    // box. The patch changes this one style value and leaves the padding and radius that
    // well_scene set.
    Scene well = field::well_scene(std::move(input), WELL_PADDING, WELL_RADIUS, !s.error.empty())
                     .patch<ui::Style>([](ui::Style& st) { st.min_height = ui::Val::px(104.4f); });
    Scene line = caption(s);
    return labelled(std::move(s.label), std::move(well), std::move(line));
}

// The glyph ignores the pointer so that a press on it counts for the node behind it, such as the
// clear disc or the select's trigger. Without flex_shrink at 0, a tight row could squeeze the
// glyph.
Scene glyph_node(std::string_view icon, float size) {
    return Scene()
        .insert(ui::UiNode{})
        .insert(words::glyph(icon, label_colour(), size))
        .insert(ui::Pickable::ignore())
        .patch<ui::Style>([](ui::Style& s) { s.flex_shrink = 0; });
}

// A pill of a search glyph, the text and a clear disc that shows while the field holds text.
Scene search_sample(std::string value, std::string placeholder) {
    // The holder takes the width left between the glyph and the clear disc. Its minimum width of 0
    // lets it become narrower than its content; otherwise a long query could push the disc out of
    // the pill.
    Scene holder = Scene()
                       .insert(ui::UiNode{})
                       .patch<ui::Style>([](ui::Style& s) {
                           s.flex_grow = 1;
                           s.min_width = ui::Val::px(0);
                           s.padding = {ui::Val::px(8), ui::Val::px(8), ui::Val::px(10.88f), ui::Val::px(10.88f)};
                       })
                       .child(field::field_input(std::move(value), std::move(placeholder), {.lines = 1}));
    // The empty patches on Button and HoverFlag set no values; they only make sure the components
    // are on the node. The radius of 999 is far past half the side, 12.4 px, which makes the
    // square a disc.
    Scene clear = Scene()
                      .insert(ui::UiNode{})
                      .patch<ui::Style>([](ui::Style& s) {
                          s.width = ui::Val::px(24.8f);
                          s.height = ui::Val::px(24.8f);
                          s.border_radius = ui::Corners::all(ui::Val::px(999));
                          s.flex_shrink = 0;
                          s.align_items = ui::Align::Center;
                          s.justify_content = ui::Justify::Center;
                      })
                      .insert(field::When{true})
                      .patch<ui::Button>([](ui::Button&) {})
                      .patch<ui::HoverFlag>([](ui::HoverFlag&) {})
                      .insert(paint::Surface{{paint::Fill{theme::palette().control_tint_hover}}, 1})
                      .observe<ui::Activate>(field::clear_field)
                      .child(glyph_node("x", 12));
    // The glyph goes in as the well's content, so it comes first, then the holder, then the disc.
    // This well has no labelled column around it, so it sets its own full width, and its patch
    // replaces the padding and radius passed to well_scene.
    return field::well_scene(glyph_node("search", 15), WELL_PADDING, WELL_RADIUS)
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::percent(100);
            s.padding = {ui::Val::px(11.4f), ui::Val::px(11.4f), ui::Val::px(1), ui::Val::px(1)};
            s.align_items = ui::Align::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .child(std::move(holder))
        .child(std::move(clear));
}

// A labelled select: the well is the trigger, showing the chosen option and a chevron; its option
// sheet sits beside it while open.
Scene select_sample(std::string label, std::vector<std::string> options, std::uint32_t chosen, bool open) {
    const theme::Palette& p = theme::palette();
    // This record carries only the look of the shown choice. The option texts and the chosen index
    // are kept in select::Chosen on the trigger.
    TextRecord choice = text_record("", 400, 16, p.ink);
    choice.block.font.line_height = engine::text::LineHeight::px(22);
    Scene shown = Scene()
                      .insert(ui::UiNode{})
                      .patch<ui::Style>([](ui::Style& s) { s.flex_grow = 1; })
                      .child(select::choice_scene(std::move(choice)));
    Scene sheet = Scene()
                      .insert(ui::UiNode{})
                      .patch<ui::Style>([open](ui::Style& s) {
                          // An absolute position takes the sheet out of the trigger's row, so
                          // opening it does not widen or heighten the well.
                          s.position = ui::Position::Absolute;
                          s.flex_direction = ui::FlexDirection::Column;
                          // The sheet is in the tree even while shut, only not laid out. The same
                          // flag goes into disclosure::Disclosure below; the two must start out
                          // equal, or the first toggle would begin from a state that does not
                          // match what is shown.
                          s.display = open ? ui::Display::Flex : ui::Display::None;
                          s.min_width = ui::Val::px(208);
                          s.max_width = ui::Val::px(352);
                          s.padding = ui::Edges::px(6);
                          s.row_gap = ui::Val::px(1);
                          s.border_radius = ui::Corners::all(ui::Val::px(28));
                      })
                      .insert(disclosure::Sheet{})
                      .insert(lift::Lifted{})
                      .insert(lift::Beside{0, 8, true});
    // Edits the sheet in place, so it has to run before the sheet is moved into the trigger.
    glass_part(sheet);
    Scene trigger = field::well_scene(std::move(shown), WELL_PADDING, WELL_RADIUS)
                        .patch<ui::Style>([](ui::Style& s) {
                            s.padding = {ui::Val::px(13), ui::Val::px(12.52f), ui::Val::px(12.2f), ui::Val::px(12.2f)};
                            s.align_items = ui::Align::Center;
                        })
                        .insert(select::Chosen{std::move(options), chosen})
                        .insert(disclosure::Disclosure{open});
    pressable(trigger);
    // The whole well toggles the sheet. Its children are the shown choice, which grows and so
    // pushes the chevron to the far end, then the chevron, then the sheet.
    trigger.observe<ui::Activate>(disclosure::toggle_disclosure)
        .child(glyph_node("chevron-down", 16))
        .child(std::move(sheet));
    return labelled(std::move(label), std::move(trigger), std::nullopt);
}

} // namespace

void fields_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    // Makes a new column on each call, so samples stand in the row in the order of the calls. It
    // captures by reference and is used only inside this function.
    const auto place = [&](engine::Entity row, Scene sample) {
        commands.spawn_scene(std::move(sample), sample_column(commands, row, COLUMN));
    };

    const engine::Entity first = sample_row(commands, frame);
    place(first, text_sample({"Name", "", "Maren Tollefsen", "", ""}));
    place(first, text_sample({"Email", "maren@tollefsen.example", "", "We never share it.", ""}));
    place(first, text_sample({"Handle", "maren!", "", "", "Letters only."}));

    const engine::Entity second = sample_row(commands, frame);
    place(second, note_sample({"Notes", "", "Anything else?", "", ""}));
    // One empty and one filled pill, to show the clear disc in both of its states.
    place(second, search_sample("", "Search"));
    place(second, search_sample("glass", "Search"));

    const engine::Entity third = sample_row(commands, frame);
    place(third, number_field::number_field("Seats", 4, 1));
    // The index counts from 0 into the options, so 0 picks "Free".
    place(third, select_sample("Plan", {"Free", "Team"}, 0, false));
    place(third, text_sample({"Locked", "Read only", "", "", "", true}));
}

} // namespace velmor_client::glass::gallery
