#pragma once
// The glass kit's widgets as the views place them: each spawned as the last child of a parent,
// carrying the views' Tap where it is pressable.
#include "app/tap.hpp"
#include "ledger/ledger.hpp"
#include "view/spawn.hpp"
#include "wire/records.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>
#include <engine/ui/color.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::view {

// Makes the node a glass pane of the window grid.
void add_pane(engine::World& world, engine::Entity node);
// Makes the node a panel's glass sheet.
void add_sheet(engine::World& world, engine::Entity node);

// An icon of the icon font as the last child of `parent`, ignored by picking so that presses
// reach the parent.
void add_glyph(engine::World& world, engine::Entity parent, std::string_view icon, engine::ui::Color colour,
               float size);

// The app mark, `height` high and 4/3 as wide.
engine::Entity app_mark(const Spawner& at, float height);
// A line in the display face.
engine::Entity display_label(const Spawner& at, std::string text, engine::ui::Color colour, float size);

// The kit's labelled button, size row 0, Secondary or Quiet.
engine::Entity text_button(const Spawner& at, std::string label, app::Tap tap);
engine::Entity quiet_button(const Spawner& at, std::string label, app::Tap tap);
// The kit's icon button, size row 0, Quiet.
engine::Entity icon_button(const Spawner& at, std::string_view icon, app::Tap tap);

// A scene of the kit as the last child of the parent; its root.
engine::Entity spawn_scene_at(const Spawner& at, const engine::Scene& scene);

// The kit's avatar with the initials of `name` (a glyph stands for itself), in `tint` or the
// palette's fill, a disc or a rounded square of `size`; presses pass through.
engine::Entity kit_avatar(const Spawner& at, std::string name, std::optional<engine::ui::Color> tint, float size,
                          bool square);
// An avatar showing a glyph ("#" for a group), a rounded square of `size`; presses pass through.
engine::Entity glyph_avatar(const Spawner& at, std::string glyph, float size);
// An actor's avatar with its initials and colour; with a status, a presence dot in a ring.
engine::Entity actor_avatar(const Spawner& at, const wire::Actor& actor, const std::optional<ledger::Status>& status,
                            float size);
// Nothing for 0; else the count ("99+" from 100) in an accent badge.
void unread_badge(const Spawner& at, std::uint32_t count);
// A spinner and a line of text: work under way.
engine::Entity build_chip(const Spawner& at, std::string text, float text_size);
// A section's title row, with a plus button when a Tap is given.
engine::Entity section_header(const Spawner& at, std::string title, std::optional<app::Tap> tap);

} // namespace velmor_client::view
