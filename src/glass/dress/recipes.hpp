#pragma once
// Layer recipes several looks share, written once: the rim, the inner glow, the glints, the well,
// the glass control stack (thumb look), the frosted sheet, the notice glass and the raised toast.
#include "glass/dress/colour.hpp"
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::dress {

// Per-state factors of buttons and choices, indexed by a known state code.
struct StateFactors {
    float glint; // m: strength of the glint
    float hover; // t: how far hover and press mix in
    float press; // p: scale while pressed
    float live;  // u: 0 when disabled (shadows and sheen go)
};
StateFactors state_factors(std::uint8_t state);

// The lit rim of every glass panel; `k` scales its colour's alpha and both glints.
paint::Ring rim_ring(const Palette& p, float k = 1);
// White centred inset of glass panels, `alpha` given.
paint::Inset glow_inset(float alpha, float blur = 14);
// The white sheen offset toward the lower right (10 px along 20° from straight down).
paint::Inset sheen_inset(float alpha);
paint::Shadow shadow(Color c, float x, float y, float blur, float spread);
paint::Inset inset(Color c, float x, float y, float blur, float spread, float distance = 0);
paint::Frost frost(float blur, float saturation, float brightness, Color tint);

// Soft glint: unsized, from the top centre, alpha 0.34 × m.
paint::Glint soft_glint(float m);
// Bright glint: a band along the top edge, alpha 0.3 × min(m, 1).
paint::Glint bright_glint(float m);

// The three insets of a recessed well (shade, soft shade, lower lip), each at `distance`.
void well_insets(LookLayers& out, const Palette& p, float distance);
// Fill `well_fill` and the three insets: an unchecked tick, an unchecked dot, a progress groove.
LookLayers well(const Palette& p);

// Seven layers around two of the caller's (a, b): the two panel shadows and the sheen scaled by
// x, the inner glow and the rim.
LookLayers thumb_look(const Palette& p, const paint::Layer& a, const paint::Layer& b, float x);
// The glass control stack: thumb_look with a Frost of the given tint.
LookLayers control_stack(const Palette& p, Color tint, const paint::Glint& glint, float live);

// The frosted sheet of disclosures, panes and the gallery's glass samples: grade 0 Clear,
// 1 Regular, 2 Frosted (anything above reads as Frosted); Glass with the grade's optics when
// `glass`, else Frost.
struct SheetLook {
    LookLayers layers;
    float opacity = 1;
};
SheetLook sheet_look(const Palette& p, std::uint8_t grade, bool glass);

// The raised panel of toasts and overlay panels.
LookLayers toast_look(const Palette& p);

// The control tint of a state: hovered, pressed, else at rest.
Color state_tint(const Palette& p, std::uint8_t state);

// Muted at rest and disabled, full ink under the pointer or when chosen; faded by f while
// disabled.
Color state_text(const Palette& p, std::uint8_t state, bool chosen, float f);

// The recessed group behind segments and page buttons.
LookLayers well_group(const Palette& p, float distance);

// A look of these layers whose text is in full ink.
Look with_ink(LookLayers layers, const Palette& p);

} // namespace velmor_client::glass::dress
