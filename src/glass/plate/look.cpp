/*
 * Builds a plate's layer stack from its optional colours, the palette and the hover factor,
 * holding no state of its own.
 */
#include "glass/plate/look.hpp"

#include "glass/dress/recipes.hpp"

namespace velmor_client::glass::plate {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Plate& part, std::uint8_t state, bool, const Palette& p) {
    const float t = dress::state_factors(state).hover;
    const std::optional<Color> tint = part.tint ? std::optional(dress::in_range(*part.tint)) : std::nullopt;
    // A tint colours the far shadow too, at 0.35 of its own alpha: a tint of alpha 0.8 casts a
    // shadow of alpha 0.28.
    const Color far = tint ? dress::with_alpha(*tint, 0.35f * tint->a) : p.panel_shadow_far;
    // A tinted plate keeps its frost colour under hover and answers only through the gradient
    // below.
    const Color frost_tint = tint ? *tint : dress::mix(p.card_tint, p.control_tint_hover, t);
    Look out;
    // A missing edge still adds its inset, in black of alpha 0, so the stack has eight layers
    // either way.
    out.layers = {
        dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
        dress::shadow(far, 0, 6, 18, -6),
        dress::frost(12, 1.8f, p.control_brightness, frost_tint),
        paint::Gradient{dress::white(0.07f + 0.09f * t), dress::white(0), 160, 0.42f},
        dress::sheen_inset(p.sheen),
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
        dress::inset(part.edge ? dress::in_range(*part.edge) : dress::black(0), 0, 0, 0, 1),
    };
    out.text = part.ink ? dress::in_range(*part.ink) : p.ink;
    return out;
}

} // namespace velmor_client::glass::plate
