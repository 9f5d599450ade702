#include "view/glass.hpp"

#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

void add_pane(engine::World&, Entity) {}
void add_sheet(engine::World&, Entity) {}

void add_glyph(engine::World&, Entity, std::string_view, Color, float) {}

Entity app_mark(const Spawner& at, float height) {
    Style style;
    style.width = Val::px(height * 4 / 3);
    style.height = Val::px(height);
    style.flex_shrink = 0;
    return at.child(UiNode{}, style);
}

Entity display_label(const Spawner& at, std::string text, Color colour, float size) {
    return label(at, std::move(text), 600, size, colour);
}

namespace {

Entity labelled_button(const Spawner& at, std::string text, app::Tap tap) {
    Style style;
    style.min_height = Val::px(36);
    style.padding = Edges::axes(Val::px(14), Val::px(6));
    style.align_items = Align::Center;
    style.justify_content = Justify::Center;
    style.border_radius = Corners::all(Val::px(999));
    const Entity button = at.child(UiNode{}, style, engine::ui::Button{}, HoverFlag{}, TabIndex{0}, std::move(tap));
    label(at.under(button), std::move(text), 600, 12.48f, ink());
    return button;
}

} // namespace

Entity text_button(const Spawner& at, std::string text, app::Tap tap) { return labelled_button(at, std::move(text), std::move(tap)); }
Entity quiet_button(const Spawner& at, std::string text, app::Tap tap) { return labelled_button(at, std::move(text), std::move(tap)); }

Entity icon_button(const Spawner& at, std::string_view icon, app::Tap tap) {
    Style style;
    style.width = Val::px(36);
    style.height = Val::px(36);
    style.align_items = Align::Center;
    style.justify_content = Justify::Center;
    style.border_radius = Corners::all(Val::px(999));
    const Entity button = at.child(UiNode{}, style, engine::ui::Button{}, HoverFlag{}, TabIndex{0}, std::move(tap));
    add_glyph(at.world, button, icon, ink(), 15);
    return button;
}

Entity glyph_avatar(const Spawner& at, std::string glyph, float size) {
    Style style;
    style.width = Val::px(size);
    style.height = Val::px(size);
    style.flex_shrink = 0;
    style.align_items = Align::Center;
    style.justify_content = Justify::Center;
    style.border_radius = Corners::all(Val::px(0.3f * size));
    const Entity avatar = at.child(UiNode{}, style, Pickable::ignore());
    label(at.under(avatar), std::move(glyph), 650, 0.4f * size, ink());
    return avatar;
}

Entity actor_avatar(const Spawner& at, const wire::Actor& actor, const std::optional<ledger::Status>& status, float size) {
    Style style;
    style.width = Val::px(size);
    style.height = Val::px(size);
    style.flex_shrink = 0;
    style.align_items = Align::Center;
    style.justify_content = Justify::Center;
    const bool agent = actor.kind == wire::ActorKind::Agent;
    style.border_radius = Corners::all(Val::px(agent ? 0.3f * size : 999));
    const Entity avatar = at.child(UiNode{}, style, BackgroundColor{avatar_colour(actor.id)}, Pickable::ignore());
    label(at.under(avatar), actor.name.substr(0, 1), 650, 0.4f * size, white());
    if (status) {
        Style ring;
        ring.position = Position::Absolute;
        ring.right = Val::px(-3);
        ring.bottom = Val::px(-3);
        ring.padding = Edges::px(2);
        ring.border_radius = Corners::max();
        const Entity holder =
            at.under(avatar).child(UiNode{}, ring, BackgroundColor{pick(hex(0xFFFFFF), hex(0x232A52))});
        status_dot(at.under(holder), theme::kind_fill(status->tone), status->tone < 2, presence_dot_size(size));
    }
    return avatar;
}

void unread_badge(const Spawner& at, std::uint32_t count) {
    if (count == 0) return;
    Style style;
    style.min_height = Val::px(24);
    style.padding = Edges::axes(Val::px(9.6f), Val::px(4));
    style.border_radius = Corners::all(Val::px(999));
    const Entity badge = at.child(UiNode{}, style, Pickable::ignore());
    label(at.under(badge), unread_text(count), 600, 11.56f, ink());
}

Entity build_chip(const Spawner& at, std::string text, float text_size) {
    Style row;
    row.column_gap = Val::px(9);
    row.align_items = Align::Center;
    const Entity chip = at.child(UiNode{}, row);
    Style spinner;
    spinner.width = Val::px(16);
    spinner.height = Val::px(16);
    at.under(chip).child(UiNode{}, spinner);
    label(at.under(chip), std::move(text), 500, text_size, muted(0.734f, 0.70f));
    return chip;
}

Entity section_header(const Spawner& at, std::string title, std::optional<app::Tap> tap) {
    Style row;
    row.min_height = Val::px(29);
    row.padding = {Val::px(10), Val::px(4), Val::px(14), Val::px(4)};
    row.column_gap = Val::px(6);
    const Entity header = at.child(UiNode{}, row);
    label(at.under(header), std::move(title), 700, 10.5f, muted(0.529f, 0.45f));
    Style spacer;
    spacer.flex_grow = 1;
    at.under(header).child(UiNode{}, spacer);
    if (tap) icon_button(at.under(header), "plus", std::move(*tap));
    return header;
}

} // namespace velmor_client::view
