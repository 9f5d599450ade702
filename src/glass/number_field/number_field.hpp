#pragma once
// The number field: a label over a well that holds the number between a minus and a plus button,
// each adding its step to the number.
#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <string>
#include <string_view>

namespace velmor_client::glass::number_field {

// The amount a nudge button adds to the field's number (negative for the minus button).
struct Nudge {
    float step = 0;
    bool operator==(const Nudge&) const = default;
};

// What typing into the number may add: ASCII digits, the hyphen-minus and the full stop, each
// judged alone (a second minus or full stop is taken too).
bool accepts(char32_t c);

// The number a field's text stands for; text that does not parse, or parses to something not
// finite, counts as 0.
float parse_number(std::string_view text);

// A complete number field: label, well, the two nudge buttons and the value.
engine::Scene number_field(std::string label, float value, float step);

// One nudge button with the icon's glyph.
engine::Scene icon_glyph_label(std::string_view icon, float step);

// On activation of a nudge button: the field's number plus the button's step replaces the text.
void nudge(engine::World& world, engine::On<engine::ui::Activate>& on);

} // namespace velmor_client::glass::number_field
