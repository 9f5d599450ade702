/*
 * Turns the parts of the input widgets into looks: target layers, text colour and, for the pressed
 * knob, target lanes. The functions keep nothing between calls; the result depends only on the
 * part, the state code and the palette. A part's layers keep their order and count across its
 * states, because easing pairs layers by position and swaps lists of unequal length in one jump.
 */
#include "glass/dress/inputs.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass {

using dress::Color;
using dress::Look;
using dress::Palette;

namespace field {

// Always the same eight layers, so that focus and validity ease layer by layer.
Look look(const Well& part, std::uint8_t, bool, const Palette& p) {
    // The flags become weights of 0 or 1 that switch layers by alpha. Focus beats invalid: with
    // both set the danger weight is (1 - 1) × 1 = 0, and with invalid alone it is (1 - 0) × 1 = 1.
    const float f = part.focused ? 1.0f : 0.0f;
    const float v = part.invalid ? 1.0f : 0.0f;
    Look out;
    out.layers = {
        dress::shadow(dress::times_alpha(p.accent, 0.2f * f), 0, 0, 0, 5),
        dress::shadow(dress::times_alpha(p.accent, f), 0, 0, 0, 1.5f),
        dress::shadow(dress::times_alpha(p.danger, (1 - f) * v), 0, 0, 0, 1),
        paint::Fill{dress::plus(dress::scaled(p.well_fill, 1 - f), dress::scaled(p.control_tint, f))},
        dress::inset(dress::times_alpha(p.well_shade, 1 - f), 0, 1, 2, 0, 1),
        dress::inset(dress::times_alpha(p.well_shade_soft, 1 - f), 0, 0, 0, 0.5f, 1),
        dress::inset(dress::times_alpha(p.well_lip, 1 - f), 0, -1, 0, 0, 1),
        dress::inset(dress::times_alpha(p.danger, (1 - f) * v), 0, 0, 0, 1, 0),
    };
    out.text = p.ink;
    return out;
}

} // namespace field

namespace slider {

// Six layers in both cases; the pressed one's colours are fixed in both palettes, and its third
// shadow is invisible only to keep the count.
Look look(const Knob&, std::uint8_t state, bool, const Palette& p) {
    Look out;
    out.text = p.ink;
    if (dress::known_state(state) == dress::PRESSED) {
        out.layers = {
            dress::shadow(dress::black(0.1f), 0, 0, 0, 0.5f),   dress::shadow(dress::black(0.24f), 0, 6, 16, 0),
            dress::shadow(dress::black(0), 0, 3, 10, -3),       paint::Fill{dress::white(0.45f)},
            dress::inset(dress::white(0.95f), 1, 1, 0, -0.25f), dress::inset(dress::white(0.45f), -1, -1, 0, -0.25f),
        };
        // The spring carries the knob to 1.3 times its width and 1.45 times its height; the other
        // branch leaves the lanes at the Look's default, to which the knob returns.
        out.lanes = {1.3f, 1.45f, 0, 0};
    } else {
        out.layers = {
            dress::shadow(p.knob_outline, 0, 0, 0, 0.5f),   dress::shadow(p.knob_shadow_near, 0, 1, 3, 0),
            dress::shadow(p.knob_shadow_far, 0, 3, 10, -3), paint::Fill{dress::white(1)},
            dress::inset(dress::white(0), 1, 1, 0, -0.25f), dress::inset(dress::white(0), -1, -1, 0, -0.25f),
        };
    }
    return out;
}

} // namespace slider

namespace stepper {

// Any value but upcoming looks done.
Look look(const Disc& part, std::uint8_t, bool, const Palette& p) {
    Look out;
    // Both branches give a fill and then an inset, so a disc eases from one to the other.
    if (part.state == UPCOMING) {
        out.layers = {paint::Fill{p.control_tint}, dress::inset(p.line, 0, 0, 0, 1)};
        out.text = dress::soft_ink(p.ink, p.ink_muted);
    } else {
        out.layers = {paint::Fill{p.accent}, dress::inset(p.accent, 0, 0, 0, 1)};
        out.text = p.on_accent;
    }
    return out;
}

// Any value but done looks not done.
Look look(const Line& part, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = {paint::Fill{part.state == DONE ? dress::with_alpha(p.accent, 0.68f) : p.line}};
    out.text = p.ink;
    return out;
}

} // namespace stepper

namespace dropzone {

Look look(const Dropzone& part, std::uint8_t, bool, const Palette& p) {
    const float h = part.file_over ? 1.0f : 0.0f;
    const Color soft = dress::soft_ink(p.ink, p.ink_muted);
    Look out;
    out.layers = {paint::Fill{
        dress::plus(dress::scaled(dress::with_alpha(p.accent, 0.12f), h), dress::scaled(p.well_fill, 1 - h))}};
    // The insets and dashes do not depend on h, so when a file arrives only the fill moves. That
    // suits the dashes, which easing takes whole.
    dress::well_insets(out.layers, p, 1);
    out.layers.push(paint::Dashes{dress::times_alpha(soft, 0.55f), 1, 3, 2});
    out.text = p.ink;
    return out;
}

} // namespace dropzone

} // namespace velmor_client::glass
