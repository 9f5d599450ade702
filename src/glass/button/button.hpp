#pragma once
// Buttons: labelled buttons and icon buttons in three sizes and four variants (primary,
// secondary, quiet, danger), built on the glass button's base scene; the dress system styles them.
#include "glass/button/look.hpp"
#include "glass/scenes/panel.hpp"

#include <engine/ecs/scene.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor_client::glass::button {

// One size row: horizontal padding of a labelled button, vertical padding, height and label text
// size, in logical px.
struct SizeRow {
    float label_padding;
    float cross_padding;
    float height;
    float text_size;
};
inline constexpr std::array<SizeRow, 3> BUTTON_SIZES{{
    {14.4f, 6.72f, 36, 12.48f},
    {19.2f, 10.4f, 44, 14.08f},
    {24.8f, 12.48f, 52, 15.2f},
}};
// A row above 2 is taken as row 2.
const SizeRow& size_row(std::uint8_t row);

inline constexpr float COLUMN_GAP = 8.8f;
// The glyph of an icon button is this share of the row's height.
inline constexpr float GLYPH_SHARE = 0.42f;

// What the button builders fill: the base scene's values and the label.
struct ButtonShape {
    PanelShape panel;
    engine::Scene label;
};

// The shape for a size row with the given horizontal padding and minimum width, and the label: the
// text at weight 600 in the row's text size, the kit's line height for it, letter spacing
// −0.01 × size, one line; an empty text is not displayed (it takes no space).
ButtonShape button_label(std::string text, std::uint8_t variant, std::uint8_t row, float padding, float min_width);

// A labelled button (the glass button scene).
struct Labelled {
    std::string text;
    std::uint8_t row = 1;
    std::uint8_t variant = SECONDARY;
};
engine::Scene button_with_label(Labelled labelled);

// An icon button (the icon-button scene): a circle the row's height across with the named icon at
// 0.42 × that height; the glyph's colour comes from the button's look in its first frame.
engine::Scene button(std::string_view icon, std::uint8_t row = 1, std::uint8_t variant = SECONDARY);

} // namespace velmor_client::glass::button
