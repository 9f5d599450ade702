#pragma once
// The two looks' colours and scalars by role, the three glass grades, and the colours of status
// kinds. Every colour is sRGB with straight alpha. Light enough for every widget to include.
#include "theme/dark.hpp"

#include <engine/ui/color.hpp>

#include <array>
#include <cstdint>

namespace velmor_client::theme {

using Color = engine::ui::Color;
using engine::ui::hex;

// 35 colours then 11 scalars, in this order.
struct Palette {
    Color sheet_shadow_near, sheet_shadow_far;
    Color panel_shadow_near, panel_shadow_far;
    Color raised_shadow_near, raised_shadow_far;
    Color ink, ink_muted;
    Color frost_tint_clear, frost_tint_regular, frost_tint_frosted;
    Color rim;
    Color accent, on_accent;
    Color danger, success, warning;
    Color control_tint, control_tint_hover, control_tint_pressed;
    Color popover_tint;
    Color haze;
    Color card_tint;
    Color avatar_fill, avatar_outline;
    Color well_fill, well_shade, well_shade_soft, well_lip;
    Color line;
    Color solid_fill;
    Color placeholder;
    Color knob_outline, knob_shadow_near, knob_shadow_far;
    float backdrop_luma;
    float frost_brightness_clear, frost_brightness_regular, frost_brightness_frosted;
    float sheet_sheen;
    float inner_glow;
    float rim_spec, rim_counter;
    float control_brightness;
    float sheen;
    float popover_brightness;
};

// Translucent ink-blue of the light look's shadows and wells.
inline constexpr unsigned light_shade = 0x18202C;

inline constexpr Palette LIGHT_PALETTE{
    .sheet_shadow_near = hex(0x141C28, 0.05f),
    .sheet_shadow_far = hex(0x141C28, 0.2f),
    .panel_shadow_near = hex(light_shade, 0.07f),
    .panel_shadow_far = hex(light_shade, 0.2f),
    .raised_shadow_near = hex(light_shade, 0.06f),
    .raised_shadow_far = hex(light_shade, 0.3f),
    .ink = hex(0x111315),
    .ink_muted = hex(0x4B514D),
    .frost_tint_clear = hex(0xFFFFFF, 0.45f),
    .frost_tint_regular = hex(0xFFFFFF, 0.5f),
    .frost_tint_frosted = hex(0xFAFAFC, 0.7f),
    .rim = hex(light_shade, 0.1f),
    .accent = hex(0x151719),
    .on_accent = hex(0xF9F8F3),
    .danger = hex(0xB93630),
    .success = hex(0x15734D),
    .warning = hex(0x855A00),
    .control_tint = hex(0xFFFFFF, 0.52f),
    .control_tint_hover = hex(0xFFFFFF, 0.7f),
    .control_tint_pressed = hex(0xFFFFFF, 0.82f),
    .popover_tint = hex(0xFAFAFC, 0.62f),
    .haze = hex(0xE6EAF0, 0.3f),
    .card_tint = hex(0xFFFFFF, 0.52f),
    .avatar_fill = {0.605f, 0.606f, 0.6f, 1},
    .avatar_outline = {0.984f, 0.98f, 0.964f, 0.7f},
    .well_fill = hex(light_shade, 0.075f),
    .well_shade = hex(light_shade, 0.12f),
    .well_shade_soft = hex(light_shade, 0.06f),
    .well_lip = hex(0xFFFFFF, 0.6f),
    .line = hex(light_shade, 0.1f),
    .solid_fill = hex(0xFFFFFF, 0.94f),
    .placeholder = hex(0x757575),
    .knob_outline = hex(light_shade, 0.08f),
    .knob_shadow_near = hex(light_shade, 0.14f),
    .knob_shadow_far = hex(light_shade, 0.14f),
    .backdrop_luma = 0.9f,
    .frost_brightness_clear = 1.25f,
    .frost_brightness_regular = 1.12f,
    .frost_brightness_frosted = 1.08f,
    .sheet_sheen = 0.6f,
    .inner_glow = 0.3f,
    .rim_spec = 1.0f,
    .rim_counter = 0.75f,
    .control_brightness = 1.1f,
    .sheen = 0.7f,
    .popover_brightness = 1.06f,
};

inline constexpr Palette DARK_PALETTE{
    .sheet_shadow_near = hex(0x000000, 0.16f),
    .sheet_shadow_far = hex(0x000000, 0.42f),
    .panel_shadow_near = hex(0x000000, 0.18f),
    .panel_shadow_far = hex(0x000000, 0.4f),
    .raised_shadow_near = hex(0x000000, 0.16f),
    .raised_shadow_far = hex(0x000000, 0.58f),
    .ink = hex(0xF7F6F1),
    .ink_muted = hex(0xBEC2BD),
    .frost_tint_clear = hex(0x101218, 0.22f),
    .frost_tint_regular = hex(0x101218, 0.36f),
    .frost_tint_frosted = hex(0x101218, 0.55f),
    .rim = hex(0xFFFFFF, 0.14f),
    .accent = hex(0xF4F3EE),
    .on_accent = hex(0x101214),
    .danger = hex(0xFF8176),
    .success = hex(0x58D79E),
    .warning = hex(0xF1C75B),
    .control_tint = hex(0xFFFFFF, 0.1f),
    .control_tint_hover = hex(0xFFFFFF, 0.16f),
    .control_tint_pressed = hex(0xFFFFFF, 0.22f),
    .popover_tint = hex(0x16181E, 0.62f),
    .haze = hex(0x06080C, 0.34f),
    .card_tint = hex(0x101218, 0.42f),
    .avatar_fill = {0.433f, 0.438f, 0.435f, 1},
    .avatar_outline = {0.054f, 0.066f, 0.074f, 0.7f},
    .well_fill = hex(0x000000, 0.22f),
    .well_shade = hex(0x000000, 0.3f),
    .well_shade_soft = hex(0xFFFFFF, 0.07f),
    .well_lip = hex(0xFFFFFF, 0.07f),
    .line = hex(0xFFFFFF, 0.12f),
    .solid_fill = hex(0xFFFFFF, 0.2f),
    .placeholder = hex(0x757575),
    .knob_outline = hex(0x000000, 0.12f),
    .knob_shadow_near = hex(0x000000, 0.28f),
    .knob_shadow_far = hex(0x000000, 0.26f),
    .backdrop_luma = 0.12f,
    .frost_brightness_clear = 0.46f,
    .frost_brightness_regular = 0.56f,
    .frost_brightness_frosted = 0.56f,
    .sheet_sheen = 0.24f,
    .inner_glow = 0.05f,
    .rim_spec = 0.85f,
    .rim_counter = 0.3f,
    .control_brightness = 0.66f,
    .sheen = 0.24f,
    .popover_brightness = 0.6f,
};

// The palette of a look, and of the look DARK selects now (any non-zero value is dark).
constexpr const Palette& palette_of(bool dark) { return dark ? DARK_PALETTE : LIGHT_PALETTE; }
inline const Palette& palette() { return palette_of(DARK.load(std::memory_order_relaxed) != 0); }

// One row per glass grade: 0 "Clear", 1 "Regular", 2 "Frosted".
struct GlassGrade {
    float blur; // logical px of the Frost or Glass layer
    float saturation;
    float far_shadow_y; // px; the far shadow's blur is three times this, its spread -8
    float amount;       // optics, Glass layer only
    float index;
    float dispersion;
    float shine;
    float desaturation;
};

inline constexpr std::array<GlassGrade, 3> GLASS_GRADES{{
    {3, 1.9f, 14, 0.78f, 1.5f, 0.018f, 0.54f, 0.04f},
    {14, 1.85f, 16, 0.62f, 1.46f, 0.012f, 0.46f, 0.24f},
    {30, 1.7f, 20, 0.44f, 1.4f, 0.006f, 0.36f, 0.66f},
}};

inline constexpr std::array<const char*, 3> GLASS_GRADE_NAMES{"Clear", "Regular", "Frosted"};

// The palette fields a grade selects beside its row (grade 0..2; anything above reads grade 2).
constexpr Color frost_tint(const Palette& p, std::uint8_t grade) {
    return grade == 0 ? p.frost_tint_clear : grade == 1 ? p.frost_tint_regular : p.frost_tint_frosted;
}
constexpr float frost_brightness(const Palette& p, std::uint8_t grade) {
    return grade == 0 ? p.frost_brightness_clear : grade == 1 ? p.frost_brightness_regular : p.frost_brightness_frosted;
}

// The status kinds, by their colour. An agent's status tone is taken as a kind as it is.
namespace kind {
inline constexpr std::uint8_t GREEN = 0;
inline constexpr std::uint8_t AMBER = 1;
inline constexpr std::uint8_t RED = 2;
inline constexpr std::uint8_t PALE_GREEN = 3; // a green label, a paler dot
inline constexpr std::uint8_t NEUTRAL = 4;    // and every kind above it
} // namespace kind

// The fill of a status dot and the ink of a status label, by kind, in the look DARK selects.
// Kinds 4 and above share one neutral colour.
constexpr Color kind_fill(std::uint8_t kind, bool dark) {
    switch (kind) {
    case kind::GREEN: return dark ? hex(0x5FD07A) : hex(0x3FB25C);
    case kind::AMBER: return dark ? hex(0xF7BC4A) : hex(0xF0A51E);
    case kind::RED: return dark ? hex(0xF78A6E) : hex(0xF26B4A);
    case kind::PALE_GREEN: return dark ? hex(0x8FD8A6) : hex(0x8CCF9C);
    default: return dark ? Color{0.78f, 0.83f, 0.96f, 0.42f} : Color{0.17f, 0.18f, 0.23f, 0.5044f};
    }
}
constexpr Color kind_ink(std::uint8_t kind, bool dark) {
    switch (kind) {
    case kind::GREEN:
    case kind::PALE_GREEN: return dark ? hex(0x7FDC97) : hex(0x2A8545);
    case kind::AMBER: return dark ? hex(0xF7BC4A) : hex(0xA96C06);
    case kind::RED: return dark ? hex(0xF78A6E) : hex(0xCB4B2B);
    default: return dark ? Color{0.78f, 0.83f, 0.96f, 0.6f} : Color{0.17f, 0.18f, 0.23f, 0.652f};
    }
}
// What the window is cleared to behind everything, opaque.
constexpr Color clear_color(bool dark) { return dark ? hex(0x141833) : hex(0xF4F4F5); }

// The border of nodes marked as hairlines.
constexpr Color hairline_color(bool dark) {
    return dark ? Color{0.72f, 0.80f, 1.00f, 0.04f} : Color{0.12f, 0.14f, 0.26f, 0.072f};
}

inline Color kind_fill(std::uint8_t kind) { return kind_fill(kind, DARK.load(std::memory_order_relaxed) != 0); }
inline Color kind_ink(std::uint8_t kind) { return kind_ink(kind, DARK.load(std::memory_order_relaxed) != 0); }

} // namespace velmor_client::theme
