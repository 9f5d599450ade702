/*
 * Turns the glass kit's scenes and components into nodes under a Spawner's parent. Most widgets
 * pass through spawn_scene_at and are then adjusted: buttons receive the Tap that says what a
 * press does, while avatars and badges are taken out of picking so that a press reaches what lies
 * beneath. The larger pieces, such as the actor's avatar and the section header, are composed from
 * the smaller ones.
 */
#include "view/glass.hpp"

#include "assets/assets.hpp"
#include "glass/avatar/avatar.hpp"
#include "glass/badge/badge.hpp"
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

// A scene that fails to spawn gives an empty Entity, so callers test the result before inserting
// components or adding children.
Entity spawn_scene_at(const Spawner& at, const engine::Scene& scene) {
    auto made = engine::spawn_scene(at.world, scene, at.parent);
    return made ? *made : Entity{};
}

Entity app_mark(const Spawner& at, float height) {
    Style style;
    // The width follows from the height: 24 high is 32 wide.
    style.width = Val::px(height * 4 / 3);
    style.height = Val::px(height);
    style.flex_shrink = 0;
    return at.child(UiNode{}, style, UiImage{ImageRef{theme::app_mark_image(at.world)}});
}

Entity display_label(const Spawner& at, std::string text, Color colour, float size) {
    TextBlock block = text_block(std::move(text), 600, size, colour);
    // Without loaded faces the block keeps the font text_block gave it, so the line still appears.
    if (const auto* faces = theme::faces()) block.font.font = faces->display;
    return at.child(UiNode{}, Style{}, std::move(block));
}

namespace {

// The glass button with its label, as the views place it: a crowded row ("Stop" beside a long
// status, "Remove" beside a long name) squeezes its neighbours, never the button under its label.
Entity labelled_button(const Spawner& at, std::string text, std::uint8_t variant, app::Tap tap) {
    engine::Scene button = glass::button::button_with_label({std::move(text), 0, variant});
    // patch edits the style the kit's scene brings with it, so the button's other measures
    // survive.
    button.insert(std::move(tap)).patch<Style>([](Style& s) { s.flex_shrink = 0; });
    return spawn_scene_at(at, button);
}

} // namespace

Entity text_button(const Spawner& at, std::string text, app::Tap tap) {
    return labelled_button(at, std::move(text), glass::button::SECONDARY, std::move(tap));
}

Entity quiet_button(const Spawner& at, std::string text, app::Tap tap) {
    return labelled_button(at, std::move(text), glass::button::QUIET, std::move(tap));
}

Entity icon_button(const Spawner& at, std::string_view icon, app::Tap tap) {
    return spawn_scene_at(at, glass::button::button(icon, 0, glass::button::QUIET).insert(std::move(tap)));
}

// The root is taken out of picking after the scene is spawned, because the kit's scene is built
// without knowing where it will be placed.
Entity kit_avatar(const Spawner& at, std::string name, std::optional<Color> tint, float size, bool square) {
    glass::avatar::AvatarSpec spec;
    spec.name = std::move(name);
    spec.tint = tint;
    spec.diameter = size;
    spec.square = square;
    spec.size = 1;
    const Entity avatar = spawn_scene_at(at, glass::avatar::avatar(std::move(spec)));
    if (avatar) at.world.insert(avatar, Pickable::ignore());
    return avatar;
}

// The glyph travels as the name, with no tint, so the fill comes from the palette.
Entity glyph_avatar(const Spawner& at, std::string glyph, float size) {
    return kit_avatar(at, std::move(glyph), std::nullopt, size, true);
}

// The shape tells the kinds apart: an agent gets the rounded square, any other actor the disc.
Entity actor_avatar(const Spawner& at, const wire::Actor& actor, const std::optional<ledger::Status>& status,
                    float size) {
    const Entity avatar =
        kit_avatar(at, actor.name, avatar_colour(actor.id), size, actor.kind == wire::ActorKind::Agent);
    if (avatar && status) {
        Style ring;
        ring.position = Position::Absolute;
        // Negative offsets let the dot's holder overhang the avatar's lower right corner by 3
        // pixels. The padding of 2 leaves a rim around the dot, making the holder 4 pixels wider
        // than the dot itself.
        ring.right = Val::px(-3);
        ring.bottom = Val::px(-3);
        ring.padding = Edges::px(2);
        ring.border_radius = Corners::max();
        const Entity holder =
            at.under(avatar).child(UiNode{}, ring, BackgroundColor{pick(hex(0xFFFFFF), hex(0x232A52))});
        status_dot(at.under(holder), theme::kind_fill(status->tone), ledger::busy_or_queued(status->tone),
                   presence_dot_size(size));
    }
    return avatar;
}

void unread_badge(const Spawner& at, std::uint32_t count) {
    // Returning before anything is spawned leaves no empty node to take up a gap in the row.
    if (count == 0) return;
    const Entity badge = spawn_scene_at(at, glass::badge::badge(unread_text(count), glass::alert::Tone::Accent));
    if (badge) at.world.insert(badge, Pickable::ignore());
}

Entity build_chip(const Spawner& at, std::string text, float text_size) {
    Style row;
    row.column_gap = Val::px(9);
    row.align_items = Align::Center;
    const Entity chip = at.child(UiNode{}, row);
    // The spinner's own size is overridden so that it sits beside a line of text; the column gap
    // keeps the two 9 pixels apart.
    spawn_scene_at(at.under(chip), glass::resolve_spinner_scene().patch<Style>([](Style& s) {
        s.width = Val::px(16);
        s.height = Val::px(16);
    }));
    label(at.under(chip), std::move(text), 500, text_size, quiet_ink());
    return chip;
}

Entity section_header(const Spawner& at, std::string title, std::optional<app::Tap> tap) {
    Style row;
    // The minimum keeps a header without a button from shrinking to the height of its small text.
    row.min_height = Val::px(29);
    row.padding = {Val::px(10), Val::px(4), Val::px(14), Val::px(4)};
    row.column_gap = Val::px(6);
    row.align_items = Align::Center;
    const Entity header = at.child(UiNode{}, row);
    label(at.under(header), std::move(title), 700, 10.5f, aside_ink());
    Style spacer;
    // The spacer takes up the free width, which pushes the plus button to the right edge.
    spacer.flex_grow = 1;
    at.under(header).child(UiNode{}, spacer);
    if (tap) icon_button(at.under(header), "plus", std::move(*tap));
    return header;
}

} // namespace velmor_client::view
