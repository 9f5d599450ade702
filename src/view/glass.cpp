#include "view/glass.hpp"

#include "assets/assets.hpp"
#include "glass/button/button.hpp"
#include "glass/pane/pane.hpp"
#include "glass/spinner/spinner.hpp"
#include "glass/words/words.hpp"
#include "theme/faces.hpp"
#include "theme/mark.hpp"
#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

// The grid's panes are frosted glass without refraction: what moves behind them (the town's sea)
// stays a calm blur.
void add_pane(engine::World& world, Entity node) { world.insert(node, glass::pane::Pane{2, false}); }
void add_sheet(engine::World& world, Entity node) { world.insert(node, glass::pane::Sheet{}); }

void add_glyph(engine::World& world, Entity parent, std::string_view icon, Color colour, float size) {
    const Entity glyph = world.spawn(UiNode{}, Style{}, glass::words::glyph(icon, colour, size), Pickable::ignore());
    world.set_parent(glyph, parent);
}

namespace {

Entity spawn(const Spawner& at, const engine::Scene& scene) {
    auto made = engine::spawn_scene(at.world, scene, at.parent);
    return made ? *made : Entity{};
}

} // namespace

Entity app_mark(const Spawner& at, float height) {
    Style style;
    style.width = Val::px(height * 4 / 3);
    style.height = Val::px(height);
    style.flex_shrink = 0;
    return at.child(UiNode{}, style, UiImage{ImageRef{theme::app_mark_image(at.world)}});
}

Entity display_label(const Spawner& at, std::string text, Color colour, float size) {
    TextBlock block = text_block(std::move(text), 600, size, colour);
    if (const auto* faces = theme::faces()) block.font.font = faces->display;
    return at.child(UiNode{}, Style{}, std::move(block));
}

Entity text_button(const Spawner& at, std::string text, app::Tap tap) {
    return spawn(at, glass::button::button_with_label({std::move(text), 0, glass::button::SECONDARY}).insert(std::move(tap)));
}

Entity quiet_button(const Spawner& at, std::string text, app::Tap tap) {
    return spawn(at, glass::button::button_with_label({std::move(text), 0, glass::button::QUIET}).insert(std::move(tap)));
}

Entity icon_button(const Spawner& at, std::string_view icon, app::Tap tap) {
    return spawn(at, glass::button::button(icon, 0, glass::button::QUIET).insert(std::move(tap)));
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
    spawn(at.under(chip), glass::resolve_spinner_scene().patch<Style>([](Style& s) {
        s.width = Val::px(16);
        s.height = Val::px(16);
    }));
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
