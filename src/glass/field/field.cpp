/*
 * Builds text fields and keeps their surroundings in step with them. A well wraps the content and
 * is the meeting point: handlers climb to it from a control or a text, then search down inside it.
 * update_wells copies the focus into the Well flags, and show_when shows or hides the When
 * entities of a well after its text changes. A press on the well focuses its text, and clear_field
 * empties the text belonging to the control that was activated.
 */
#include "glass/field/field.hpp"

#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/find.hpp"
#include "theme/palette.hpp"

#include <engine/ecs/query.hpp>

#include <unordered_set>

namespace velmor_client::glass::field {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

namespace {

// The text face at weight 400, 16 px, on 22 px lines.
TextRecord field_text_record(std::string text, ui::Color colour) {
    return text_record(std::move(text), 400, 16, colour);
}

Scene input_scene(std::string text, std::string placeholder, FieldOptions options) {
    const theme::Palette& p = theme::palette();
    // One-line fields never wrap: the visible lines only set the height.
    const auto line_break = options.lines ? engine::text::LineBreak::None : engine::text::LineBreak::WordOrCharacter;
    const auto justify = options.centred ? engine::text::Justify::Center : engine::text::Justify::Left;

    ui::EditableText editable(std::move(text));
    editable.lines = options.lines;
    // Without `lines` the text is multi-line and wraps; 1 makes it single-line; 3 makes it
    // multi-line, but long lines still do not wrap.
    editable.multi_line = !options.lines || *options.lines > 1;
    editable.read_only = options.read_only;

    ui::Style style;
    style.width = ui::Val::percent(100);

    // The placeholder's box is absolute, so it lies over the text's top left corner and takes no
    // room in the layout. Full width lets justify_content centre it along with the text.
    ui::Style box;
    box.position = ui::Position::Absolute;
    box.left = ui::Val::px(0);
    box.top = ui::Val::px(0);
    box.width = ui::Val::percent(100);
    box.justify_content = options.centred ? ui::Justify::Center : ui::Justify::Start;

    // Only the block of the record is used, for its face and colour. It starts empty because the
    // field's text was handed to EditableText.
    ui::TextBlock block = field_text_record("", p.ink).block;
    block.line_break = line_break;
    block.justify = justify;
    return Scene()
        .insert(ui::UiNode{})
        .insert(style)
        .insert(std::move(editable))
        .insert(std::move(block))
        .insert(ui::CursorStyle{.caret = p.accent,
                                .selection = {p.accent.r, p.accent.g, p.accent.b, 0.35f},
                                .composition = engine::ui::Color{56.0f / 255, 189.0f / 255, 248.0f / 255, 1}})
        .insert(ui::TabIndex{0})
        .child(Scene()
                   .insert(ui::UiNode{})
                   .insert(box)
                   .insert(When{false})
                   .child(resolve_template_scene(field_text_record(std::move(placeholder), p.placeholder))));
}

bool is_well(const World& w, Entity e) { return w.get<Well>(e) != nullptr; }
bool is_editable(const World& w, Entity e) { return w.get<ui::EditableText>(e) != nullptr; }

} // namespace

Scene field_input(std::string text, std::string placeholder, FieldOptions options) {
    return input_scene(std::move(text), std::move(placeholder), options);
}

Scene field_input_ref(std::string text, std::string_view placeholder, FieldOptions options) {
    // The view is copied here, so the caller's characters need to last only for this call.
    return input_scene(std::move(text), std::string(placeholder), options);
}

Scene well_scene(Scene content, ui::Edges padding, float radius, bool invalid) {
    ui::Style style;
    style.padding = padding;
    style.border_radius = ui::Corners::all(ui::Val::px(radius));
    Scene well = Scene().insert(ui::UiNode{}).insert(style).insert(Well{.invalid = invalid, .focused = false});
    glass_part(well);
    return well.observe<ui::Press>(focus_field).child(std::move(content));
}

// The first test names the ancestor to look under, the second what to find there. This lets a
// control beside the text reach it through their common well.
std::optional<Entity> field_text(const World& world, Entity from) {
    return find_in_ancestor_tree(
        world, from, [&](Entity e) { return is_well(world, e); }, [&](Entity e) { return is_editable(world, e); });
}

void update_wells(World& world) {
    std::unordered_set<std::uint64_t> above_focus;
    // With nothing focused the set stays empty, and every well below loses its focused flag.
    if (const Entity focus = ui::focused(world))
        for (Entity a : world.ancestors(focus)) above_focus.insert(a.bits());
    world.query<engine::Mut<Well>>().each([&](Entity e, engine::Mut<Well> well) {
        // Starting from a copy keeps `invalid` as it was.
        Well next = well.get();
        next.focused = above_focus.contains(e.bits());
        well.set(next);
    });
}

void show_when(World& world) {
    struct Change {
        Entity field;
        bool empty;
    };
    // Changes are gathered first, so the style inserts below run after the query has ended.
    std::vector<Change> changes;
    world.query<const ui::EditableText>().changed<ui::EditableText>().each([&](Entity e, const ui::EditableText& text) {
        changes.push_back({e, text.empty()});
    });
    for (const Change& change : changes) {
        // The search stops at the first well on the way up; a field outside any well is skipped.
        // All When entities of that well follow this field, so with two fields in one well the
        // last change handled decides.
        Entity well{};
        for (Entity a : world.ancestors(change.field))
            if (is_well(world, a)) {
                well = a;
                break;
            }
        if (!well) continue;
        for (Entity d : world.descendants(well)) {
            const When* when = world.get<When>(d);
            if (!when || !world.get<ui::UiNode>(d)) continue;
            // When{false} shows while the text is empty, as the placeholder does: empty gives true
            // == false, hence Flex. When{true} shows only while there is text.
            const auto display = change.empty == when->value ? ui::Display::None : ui::Display::Flex;
            const ui::Style* style = world.get<ui::Style>(d);
            // An unchanged display is not written again. Otherwise the whole style is copied, so
            // that only `display` differs after the insert.
            if (style && style->display == display) continue;
            ui::Style next = style ? *style : ui::Style{};
            next.display = display;
            world.insert(d, next);
        }
    }
}

void focus_field(World& world, engine::On<ui::Press>& on) {
    // The first editable descendant takes the focus; without one the focus stays where it was.
    for (Entity d : world.descendants(on.target()))
        if (is_editable(world, d)) {
            ui::set_focus(world, d, ui::FocusCause::Pointer);
            return;
        }
}

void clear_field(World& world, engine::On<ui::Activate>& on) {
    // The search starts from the entity first activated, which may differ from the one carrying
    // this observer.
    const std::optional<Entity> text = field_text(world, on.original_target());
    if (!text) return;
    if (ui::EditableText* editable = world.get_mut<ui::EditableText>(*text)) ui::clear_text(*editable);
}

} // namespace velmor_client::glass::field
