#pragma once
// Text fields: the recessed well that frames an editable text, the nodes that show or hide with the
// field's emptiness, the editable text with its placeholder, and what gives a field the focus,
// clears it and tracks its focus. Editing itself (caret, selection, keys, clipboard) is the UI
// layer's; the kit configures it and reacts to its text.
#include "glass/field/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::glass::field {

// A node marked with `value` is displayed while the field's emptiness differs from it: false shows
// it only while the field is empty (a placeholder), true only while it holds text (a clear control).
struct When {
    bool value = false;
    bool operator==(const When&) const = default;
};

struct FieldOptions {
    // Visible lines: they set the field's height; present means one unwrapped line of text per
    // line (a one-line field), absent a note that wraps and grows.
    std::optional<float> lines;
    bool read_only = false;
    bool centred = false;
};

// The editable text node with its placeholder child.
engine::Scene field_input(std::string text, std::string placeholder, FieldOptions options);
engine::Scene field_input_ref(std::string text, std::string_view placeholder, FieldOptions options);

// A well around `content`: the dress part, its glass, spring and transform, and the observer that
// gives the field the focus when the well is pressed.
engine::Scene well_scene(engine::Scene content, engine::ui::Edges padding, float radius, bool invalid = false);

// The editable text of the field around `from`: the well that is `from` or its nearest ancestor,
// then that well's first editable text, breadth-first.
std::optional<engine::Entity> field_text(const engine::World& world, engine::Entity from);

// Every frame: each well's focused flag follows the input focus (written only when it changes).
void update_wells(engine::World& world);
inline constexpr const char* update_wells_system = "field::update_wells";
// For each editable text that changed: the When nodes of its well show or hide.
void show_when(engine::World& world);
inline constexpr const char* show_when_system = "field::show_when";

// On a press of a well: its first editable text takes the focus, as a pointer press gives it.
void focus_field(engine::World& world, engine::On<engine::ui::Press>& on);
// On activation of a control inside a well: the field's text is cleared.
void clear_field(engine::World& world, engine::On<engine::ui::Activate>& on);

} // namespace velmor_client::glass::field
