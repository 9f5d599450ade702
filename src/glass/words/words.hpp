#pragma once
// The kit's small text services: the icon font, icon glyphs by name and numbers as display text.
#include <engine/ecs/world.hpp>
#include <engine/ui/node.hpp>

#include <string>
#include <string_view>

namespace velmor_client::glass::words {

// Puts the icon font into the UI's font store (with the program's other faces, which travel
// together); nothing when the store holds it already or the world has no UI.
void register_icon_font(engine::World& world);

// An icon as a text: its one character (UTF-8) in the icon font at `size` px, weight 400, in the
// given colour, one line. An icon name the font does not have gives an empty text.
engine::ui::TextBlock glyph(std::string_view icon, engine::ui::Color colour, float size);

// A number for display: rounded to four decimals (halves away from zero), trailing zeros and a
// trailing point dropped, never "-0": 0.5 → "0.5", 100 → "100", 1.23456 → "1.2346".
std::string number_text(float x);

} // namespace velmor_client::glass::words
