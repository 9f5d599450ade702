#pragma once
// Colour arithmetic the looks share: alpha changes, mixes, softened ink, the fade of disabled ink
// toward the backdrop, and keeping colours that callers give within range.
#include <engine/ui/color.hpp>

namespace velmor_client::glass::dress {

using Color = engine::ui::Color;

constexpr Color white(float alpha) { return {1, 1, 1, alpha}; }
constexpr Color black(float alpha) { return {0, 0, 0, alpha}; }
constexpr Color with_alpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
constexpr Color times_alpha(Color c, float k) { return {c.r, c.g, c.b, c.a * k}; }
// (1 - t) × a + t × b on all four channels, straight (not premultiplied).
constexpr Color mix(Color a, Color b, float t) {
    return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b), a.a + t * (b.a - a.a)};
}
// Every channel × k, then + add: a weighted sum of colours is built from these.
constexpr Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
constexpr Color plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// 0.7 × ink + 0.3 × ink_muted: the quieter ink of segments, crumbs, page turns and closes.
constexpr Color soft_ink(Color ink, Color ink_muted) { return plus(scaled(ink, 0.7f), scaled(ink_muted, 0.3f)); }

// The alpha factor that shows a text colour the share f of the way from a backdrop of grey
// `backdrop_luma` to full ink, in light (gamma 2.2) terms; f itself when ink and backdrop are
// about equally light.
float fade_factor(Color text, float f, float backdrop_luma);
inline Color faded(Color text, float f, float backdrop_luma) {
    return times_alpha(text, fade_factor(text, f, backdrop_luma));
}

// A colour a caller gave (a plate's tint, an avatar's colour): each channel into [0, 1], a channel
// that is not a number as 0, so nothing that reaches the painter is out of range.
Color in_range(Color c);

} // namespace velmor_client::glass::dress
