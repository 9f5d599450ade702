/*
 * Builds the small interface pieces that the screens are put together from. Each builder spawns
 * its box under the given parent, nests any content inside it and returns the entity its caller is
 * likely to need. form_field shows how they combine: a column holds a label and a field_plate, and
 * field_with_hint fills the plate. Colours are fixed at spawn time, so a builder must run again to
 * pick up another look.
 */
#include "view/blocks.hpp"

#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"
#include "glass/plate/look.hpp"
#include "glass/row/look.hpp"
#include "glass/row/row.hpp"
#include "theme/pulse.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

#include <limits>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

// Callers pass the fill, the edge and the ink in this order; an empty one leaves that part unset.
glass::plate::Plate plate(std::optional<Color> a, std::optional<Color> b, std::optional<Color> c) {
    return glass::plate::Plate{a, b, c};
}

bool multi_line(app::Field::Kind kind) { return kind == app::Field::Composer || kind == app::Field::Instructions; }

} // namespace

Entity status_dot(const Spawner& at, Color colour, bool pulsing, float size) {
    Style style;
    style.width = Val::px(size);
    style.height = Val::px(size);
    // Without this a crowded row could squeeze the dot's width and make it an oval.
    style.flex_shrink = 0;
    style.border_radius = Corners::max();
    const Entity dot = at.child(UiNode{}, style, BackgroundColor{colour});
    if (pulsing) {
        // The glow is the dot's own colour at alpha 0.3, so it follows whatever colour the caller
        // gives.
        Color glow = colour;
        glow.a = 0.3f;
        at.world.insert(dot, BoxShadows{{BoxShadow{glow, Val::px(0), Val::px(0), Val::px(1), Val::px(6)}}});
        at.world.insert(dot, theme::Pulse{colour, 0.45f, 1.0f, 7.0f});
    }
    return dot;
}

Entity field_with_hint(const Spawner& at, app::Field field, std::string initial, std::string hint, float lines,
                       float text_size) {
    Style wrapper;
    wrapper.flex_grow = 1;
    // A zero basis and zero minimum width let the wrapper take just the space left in its row;
    // otherwise long content could push the row wider.
    wrapper.flex_basis = Val::px(0);
    wrapper.min_width = Val::px(0);
    const Entity box = at.child(UiNode{}, wrapper);

    EditableText edit(std::move(initial));
    edit.lines = lines;
    edit.multi_line = multi_line(field.kind);
    // A token is a secret: it is never shown as typed.
    if (field.kind == app::Field::Token) edit.mask = U'•';
    // The text starts empty here, as the initial value went into edit. edit.multi_line must be
    // read before edit is moved into the spawn below; it decides wrapping as well, so the two
    // cannot disagree.
    TextBlock text = text_block({}, 400, text_size, ink(), edit.multi_line ? Wrap::Yes : Wrap::No);
    Style style;
    style.width = Val::percent(100);
    const Entity input = at.world.spawn(UiNode{}, style, std::move(text), std::move(edit),
                                        CursorStyle{accent(), accent(0.35f), hex(0x38BDF8)}, TabIndex{0}, field);
    at.world.set_parent(input, box);

    Style over;
    // Absolute placement takes the hint out of the layout, so it adds no height and starts at the
    // same corner as the field.
    over.position = Position::Absolute;
    over.left = Val::px(0);
    over.top = Val::px(0);
    // The hint lets presses through to the field under it.
    const Entity shown = at.world.spawn(UiNode{}, over, text_block(std::move(hint), 400, text_size, hint_ink()),
                                        Pickable::ignore(), Hint{input});
    // The hint is a sibling of the field, not its child; Hint{input} is what ties the two
    // together.
    at.world.set_parent(shown, box);
    return input;
}

// The first text is called title because a parameter named label would hide the label function
// used below. The entity returned is the input itself, not the column, so a caller can work with
// the field directly.
Entity form_field(const Spawner& at, std::string title, app::Field field, std::string initial, std::string hint,
                  float lines) {
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.row_gap = Val::px(6);
    const Entity holder = at.child(UiNode{}, column);
    label(at.under(holder), std::move(title), 600, 11.5f, caption());
    const Entity well_box = field_plate(at.under(holder), Edges::axes(Val::px(12), Val::px(10)), 12);
    return field_with_hint(at.under(well_box), field, std::move(initial), std::move(hint), lines, 14);
}

Entity field_plate(const Spawner& at, Edges padding, float radius, bool grows) {
    Style box;
    // The same three settings as the wrapper in field_with_hint; without them the plate keeps the
    // width its content asks for.
    if (grows) {
        box.flex_grow = 1;
        box.flex_basis = Val::px(0);
        box.min_width = Val::px(0);
    }
    box.padding = padding;
    box.border_radius = Corners::all(Val::px(radius));
    return at.child(UiNode{}, box, plate(well_fill(), well_edge(), std::nullopt), Shell{});
}

Entity form_button(const Spawner& at, std::string text, app::Tap tap) {
    Style style;
    style.padding = Edges::axes(Val::px(18), Val::px(11));
    style.border_radius = Corners::all(Val::px(14));
    style.justify_content = Justify::Center;
    // The tap sits on the button entity itself, while the label is a child that carries no action.
    const Entity button = at.child(UiNode{}, style, plate(action_blue(), std::nullopt, white()), HoverFlag{},
                                   engine::ui::Button{}, TabIndex{0}, std::move(tap));
    label(at.under(button), std::move(text), 650, 14, white());
    return button;
}

// The look and press behaviour come from the shared row scene; only the spacing, the radius, the
// selected state and the tap are set here.
Entity conversation_row(const Spawner& at, bool selected, app::Tap tap) {
    glass::row::RowShape shape;
    shape.padding = Edges::axes(Val::px(10), Val::px(7));
    shape.column_gap = 10;
    shape.radius = 13;
    shape.selected = selected;
    auto made = engine::spawn_scene(at.world, glass::row::row_scene(shape).insert(std::move(tap)), at.parent);
    // Spawning a scene can fail. The caller then gets a default Entity and must not add children
    // to it unchecked.
    return made ? *made : Entity{};
}

Entity key_hints(const Spawner& at, std::string key_label) {
    Style style;
    style.padding = Edges::axes(Val::px(7), Val::px(2));
    style.border_radius = Corners::all(Val::px(6));
    style.flex_shrink = 0;
    // One ink serves both the plate and the label, so the two stay in step.
    const Color ink_of_key = muted(0.775f, 0.75f);
    const Entity cap = at.child(UiNode{}, style, plate(well(0.054f, 0.03f), well(0.108f, 0.06f), ink_of_key));
    // The text face's fallback chain ends in the default face, which has the arrows and dashes.
    label(at.under(cap), std::move(key_label), 550, 11.5f, ink_of_key);
    return cap;
}

Entity option_row(const Spawner& at, std::string text, bool selected, app::Tap tap) {
    Style style;
    style.padding = Edges::axes(Val::px(11), Val::px(5));
    style.border_radius = Corners::max();
    style.flex_shrink = 0;
    // Only colours depend on the choice. Size and padding are the same either way, so choosing
    // another pill does not shift the row.
    const auto look =
        selected ? plate(accent(0.2f), accent(0.65f), ink()) : plate(well_fill(), well_edge(), quiet_ink());
    const Entity pill = at.child(UiNode{}, style, look, HoverFlag{}, engine::ui::Button{}, TabIndex{0}, std::move(tap));
    label(at.under(pill), std::move(text), 600, 11.5f, ink());
    return pill;
}

// 99 gives "99" and 100 gives "99+". Zero gives "0", so leaving out an empty count is up to the
// caller.
std::string unread_text(std::uint32_t count) { return count < 100 ? std::to_string(count) : "99+"; }

Color avatar_colour(const wire::Uuid& id) {
    // The length must match the modulo below, and reordering the entries changes the colours of
    // existing ids.
    static constexpr unsigned table[] = {0xF26B4A, 0xF0A51E, 0x3FB25C, 0x7A4FE0, 0x2D8CE8, 0xC2327E, 0x18A999};
    // The id as one big-endian number, modulo 7, one byte at a time.
    unsigned rest = 0;
    // Reducing at every byte gives the same remainder as the whole number would, and rest * 256 +
    // b never exceeds 6 * 256 + 255 = 1791. Bytes 1 then 2 give 1, then 258 % 7 = 6.
    for (std::uint8_t b : id.bytes) rest = (rest * 256 + b) % 7;
    return hex(table[rest]);
}

} // namespace velmor_client::view
