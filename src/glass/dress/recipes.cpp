/*
 * Turns palette colours and a few numbers into the layer stacks that several looks share. Small
 * builders make single rings, insets, shadows, frosts and glints, and the larger recipes join them
 * in a fixed order: in the glass panels the shadows come first, then the body, the insets and the
 * rim. No state is kept between calls, so a look can be rebuilt from its arguments every frame.
 */
#include "glass/dress/recipes.hpp"

#include "glass/dress/state.hpp"

#include <algorithm>
#include <array>

namespace velmor_client::glass::dress {

StateFactors state_factors(std::uint8_t state) {
    static constexpr std::array<StateFactors, 4> table{{
        {0.0f, 0.0f, 1.0f, 1.0f},   // rest
        {1.0f, 0.7f, 1.0f, 1.0f},   // hovered
        {1.4f, 1.0f, 0.965f, 1.0f}, // pressed
        {0.0f, 0.0f, 1.0f, 0.0f},   // disabled
    }};
    // known_state keeps the index inside the four rows: code 9 reads row 0, as at rest.
    return table[known_state(state)];
}

paint::Ring rim_ring(const Palette& p, float k) {
    return {times_alpha(p.rim, k), 340, 110, 1, p.rim_spec * k, p.rim_counter * k};
}
paint::Inset glow_inset(float alpha, float blur) { return {white(alpha), 0, 0, blur, 0, 0}; }
paint::Inset sheen_inset(float alpha) { return {white(alpha), 3.420204f, 9.396926f, 16, -12, 0}; }
paint::Shadow shadow(Color c, float x, float y, float blur, float spread) { return {c, x, y, blur, spread}; }
paint::Inset inset(Color c, float x, float y, float blur, float spread, float distance) {
    return {c, x, y, blur, spread, distance};
}
paint::Frost frost(float blur, float saturation, float brightness, Color tint) {
    paint::Frost f;
    f.amount = 0;
    f.index = 0;
    f.blur = blur;
    f.saturation = saturation;
    f.brightness = brightness;
    f.tint = tint;
    return f;
}

paint::Glint soft_glint(float m) { return {0, 0, 0, 0.5f, 0, 0.62f, white(0.34f * m)}; }
// Pressing strengthens only the soft glint: at m = 1.4 its alpha is 0.476, while min holds this
// one at 0.3, its hovered value.
paint::Glint bright_glint(float m) { return {1, 0.6f, 6.4f, 0.5f, 0, 1, white(0.3f * std::min(m, 1.0f))}; }

// Needs three free slots of the eight in `out`; push asserts on a full list and, with asserts off,
// drops the layer.
void well_insets(LookLayers& out, const Palette& p, float distance) {
    out.push(inset(p.well_shade, 0, 1, 2, 0, distance));
    out.push(inset(p.well_shade_soft, 0, 0, 0, 0.5f, distance));
    out.push(inset(p.well_lip, 0, -1, 0, 0, distance));
}

LookLayers well(const Palette& p) {
    LookLayers out{paint::Fill{p.well_fill}};
    well_insets(out, p, 0);
    return out;
}

// The count stays seven whatever x is: at x = 0 the shadows and sheen keep their places with no
// alpha, while the glow and rim stay at full strength.
LookLayers thumb_look(const Palette& p, const paint::Layer& a, const paint::Layer& b, float x) {
    return {
        shadow(times_alpha(p.panel_shadow_near, x), 0, 1, 2, 0),
        shadow(times_alpha(p.panel_shadow_far, x), 0, 6, 18, -6),
        a,
        b,
        sheen_inset(x * p.sheen),
        glow_inset(p.inner_glow),
        rim_ring(p),
    };
}

LookLayers control_stack(const Palette& p, Color tint, const paint::Glint& glint, float live) {
    return thumb_look(p, frost(12, 1.8f, p.control_brightness, tint), glint, live);
}

SheetLook sheet_look(const Palette& p, std::uint8_t grade, bool glass) {
    // The theme functions below get the clamped g too, so grade 7 takes row 2 throughout.
    const std::uint8_t g = std::min<std::uint8_t>(grade, 2);
    const theme::GlassGrade& row = theme::GLASS_GRADES[g];
    paint::Layer body;
    // Both bodies share the grade's blur, saturation, brightness and tint; Glass adds the optics.
    if (glass) {
        paint::Glass l;
        l.amount = row.amount;
        l.index = row.index;
        l.dispersion = row.dispersion;
        l.shine = row.shine;
        l.desaturation = row.desaturation;
        l.blur = row.blur;
        l.saturation = row.saturation;
        l.brightness = theme::frost_brightness(p, g);
        l.tint = theme::frost_tint(p, g);
        body = l;
    } else {
        body = frost(row.blur, row.saturation, theme::frost_brightness(p, g), theme::frost_tint(p, g));
    }
    // The far shadow's blur is three times its drop: d = 10 gives y 10 and blur 30. The sheen is
    // offset 12 px at 20° from straight down (4.104, 11.276).
    const float d = row.far_shadow_y;
    return {{
                shadow(p.sheet_shadow_near, 0, 1, 2, 0),
                shadow(p.sheet_shadow_far, 0, d, 3 * d, -8),
                body,
                inset(white(p.sheet_sheen), 4.104244f, 11.276311f, 20, -14, 0),
                glow_inset(p.inner_glow, 16),
                rim_ring(p),
            },
            1};
}

LookLayers toast_look(const Palette& p) {
    return {
        shadow(p.raised_shadow_near, 0, 2, 4, 0),
        shadow(p.raised_shadow_far, 0, 24, 64, -12),
        frost(36, 1.8f, p.popover_brightness, p.popover_tint),
        inset(white(p.sheen), 3.4202f, 9.3969f, 16, -12, 0),
        glow_inset(p.inner_glow),
        rim_ring(p),
    };
}

Color state_tint(const Palette& p, std::uint8_t state) {
    if (state == HOVERED) return p.control_tint_hover;
    if (state == PRESSED) return p.control_tint_pressed;
    return p.control_tint;
}

Color state_text(const Palette& p, std::uint8_t state, bool chosen, float f) {
    // Unknown codes become rest before the tests. A chosen part that is disabled starts from full
    // ink and is then faded, an unchosen one from soft ink.
    state = known_state(state);
    const Color ink = chosen || under_pointer(state) ? p.ink : soft_ink(p.ink, p.ink_muted);
    return state == DISABLED ? faded(ink, f, p.backdrop_luma) : ink;
}

LookLayers well_group(const Palette& p, float distance) {
    LookLayers out{frost(12, 1.8f, p.control_brightness, p.well_fill)};
    well_insets(out, p, distance);
    return out;
}

Look with_ink(LookLayers layers, const Palette& p) {
    Look out;
    out.layers = layers;
    out.text = p.ink;
    return out;
}

} // namespace velmor_client::glass::dress
