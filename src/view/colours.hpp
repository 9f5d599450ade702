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
// The fill and the edge of a well: a key cap, a chip, a quiet box.
inline Color well_fill() { return well(0.045f, 0.025f); }
inline Color well_edge() { return well(0.09f, 0.05f); }
// The blue of the send button and of every form's main button, the same in both looks.
inline Color action_blue() { return engine::ui::hex(0x1F74C8); }
inline Color white() { return Color{1, 1, 1, 1}; }

// The muted inks the views write with, strongest first.
// Values and descriptions a step below full ink.
inline Color soft_ink() { return muted(0.857f, 0.85f); }
// The running text of a panel's body.
inline Color body_ink() { return muted(0.816f, 0.8f); }
// Chips, key caps, prompts and the output of a hosted runner.
inline Color quiet_ink() { return muted(0.734f, 0.70f); }
// The line under a panel's title, a step's words and the quiet "+" and "New agent" rows.
inline Color lead_ink() { return muted(0.652f, 0.6f); }
// Notes and status lines beside an entry.
inline Color note_ink() { return muted(0.611f, 0.55f); }
// Second lines under a title, and the faintest small print.
inline Color secondary() { return muted(0.57f, 0.5f); }
// Asides: "you", a list's small header, an empty list's hint.
inline Color aside_ink() { return muted(0.529f, 0.45f); }
inline Color faint() { return muted(0.5044f, 0.42f); }
// Trouble: failures, warnings and refusals.
inline Color trouble() { return pick(engine::ui::hex(0xD4502F), engine::ui::hex(0xFF9478)); }
// The ink of small upper-case captions over a section.
inline Color caption() { return muted(0.6684f, 0.62f); }

inline Color hint_ink() { return muted(0.488f, 0.40f); }
// The time beside a message.
inline Color time_ink() { return muted(0.4716f, 0.38f); }

} // namespace velmor_client::view
