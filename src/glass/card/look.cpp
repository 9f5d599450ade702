/*
 * Paints a card as shadows, frosted glass and edge light, and its foot as a single 1 px line along
 * the top. Only a card with `lifts` set reacts to the pointer.
 */
#include "glass/card/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::card {

using dress::Look;
using dress::Palette;

// A lifting card under the pointer takes the raised column; the easing makes the switch smooth.
Look look(const Card& part, std::uint8_t state, bool, const Palette& p) {
    const bool lifted = part.lifts && dress::under_pointer(state);
    Look out;
    // Lifted or not, the list holds seven layers in one order and only their values change, so the
    // easing has like layers to blend.
    out.layers = {
        lifted ? dress::shadow(p.raised_shadow_near, 0, 2, 4, 0) : dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
        lifted ? dress::shadow(p.raised_shadow_far, 0, 24, 64, -12) : dress::shadow(p.panel_shadow_far, 0, 6, 18, -6),
        dress::frost(24, 1.8f, p.frost_brightness_frosted, lifted ? p.control_tint_hover : p.card_tint),
        paint::Gradient{dress::white(0.07f), dress::white(0), 160, 0.42f},
        dress::inset(dress::white(p.sheen), 3.4202f, 9.3969f, 16, -12, 0),
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    out.text = p.ink;
    // A 300 px wide card grows by about 3 px.
    if (lifted) out.lanes = {1.00999999f, 1.00999999f, 0, -3.2f};
    return out;
}

Look look(const Foot&, std::uint8_t, bool, const Palette& p) {
    return dress::with_ink({dress::inset(p.line, 0, 1, 0, 0)}, p);
}

} // namespace velmor_client::glass::card
