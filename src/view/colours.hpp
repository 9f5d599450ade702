#pragma once
// The colour pairs the views draw with, each chosen by DARK at the moment it is written.
#include "theme/dark.hpp"

#include <engine/ui/color.hpp>

namespace velmor_client::view {

using engine::ui::Color;

inline bool dark() { return theme::DARK.load(std::memory_order_relaxed) != 0; }
inline Color pick(Color light, Color dark_colour) { return dark() ? dark_colour : light; }

// Full ink: titles, field text, labels on plates.
inline Color ink() { return pick(engine::ui::hex(0x2B2D3A), engine::ui::hex(0xF0F5FF)); }
// The accent, at an alpha.
inline Color accent(float alpha = 1) {
    return pick(engine::ui::hex(0x1C68B5, alpha), engine::ui::hex(0x9CCBFF, alpha));
}
// Muted ink: the light look's alpha first, the dark look's second.
inline Color muted(float light_alpha, float dark_alpha) {
    return pick(Color{0.17f, 0.18f, 0.23f, light_alpha}, Color{0.78f, 0.83f, 0.96f, dark_alpha});
}
// The tint of wells and quiet outlines.
inline Color well(float light_alpha, float dark_alpha) {
    return pick(Color{0.12f, 0.14f, 0.26f, light_alpha}, Color{0.72f, 0.80f, 1.00f, dark_alpha});
}
// The blue of the send button and of every form's main button, the same in both looks.
inline Color action_blue() { return engine::ui::hex(0x1F74C8); }
inline Color white() { return Color{1, 1, 1, 1}; }

// Second lines under a title, and the faintest small print.
inline Color secondary() { return muted(0.57f, 0.5f); }
inline Color faint() { return muted(0.5044f, 0.42f); }
// Trouble: failures, warnings and refusals.
inline Color trouble() { return pick(engine::ui::hex(0xD4502F), engine::ui::hex(0xFF9478)); }
// The ink of small upper-case captions over a section.
inline Color caption() { return muted(0.6684f, 0.62f); }

inline Color hint_ink() { return muted(0.488f, 0.40f); }

} // namespace velmor_client::view
