#pragma once
// The recurring pieces of the workspace's screens, each spawned as children of a given parent.
// Colours are read from DARK when a builder runs, so a palette switch shows at the next rebuild.
#include "app/field.hpp"
#include "app/tap.hpp"
#include "view/spawn.hpp"

#include <engine/ui/color.hpp>
#include <engine/ui/style.hpp>

#include <cstdint>
#include <string>

namespace velmor_client::view {

// A round dot of `size` px; a pulsing one glows and breathes.
engine::Entity status_dot(const Spawner& at, engine::ui::Color colour, bool pulsing, float size);

// A text field and its hint: the field (text face, weight 400, `text_size`) fills a wrapper that
// grows; the hint lies over it, shown while the field is empty. `lines` is the height in lines.
// Returns the field.
engine::Entity field_with_hint(const Spawner& at, app::Field field, std::string initial, std::string hint, float lines,
                               float text_size);

// A labelled field in a plate that follows its focus: the upper-case label, then the plate with
// the field (14 px). Returns the field.
engine::Entity form_field(const Spawner& at, std::string label, app::Field field, std::string initial, std::string hint,
                          float lines = 1);

// The well around a field: a glass plate whose outline follows the field's focus. The caller puts
// the field in it. A growing one takes the remaining width of its row.
engine::Entity field_plate(const Spawner& at, engine::ui::Edges padding, float radius, bool grows = false);

// The main action of a form: white label on the blue plate.
engine::Entity form_button(const Spawner& at, std::string label, app::Tap tap);

// A pressable glass row; the caller adds its children.
engine::Entity conversation_row(const Spawner& at, bool selected, app::Tap tap);

// One key cap with a key's label.
engine::Entity key_hints(const Spawner& at, std::string key_label);

// A pill that can be chosen.
engine::Entity option_row(const Spawner& at, std::string label, bool selected, app::Tap tap);

// "1" to "99", then "99+".
std::string unread_text(std::uint32_t count);

// The fill of an actor's avatar, the same for the same id in both looks.
engine::ui::Color avatar_colour(const wire::Uuid& id);

// The size of the presence dot of an avatar of `size` px.
inline float presence_dot_size(float size) { return size * 0.26f > 7 ? size * 0.26f : 7; }

} // namespace velmor_client::view
