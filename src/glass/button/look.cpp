/*
 * Turns a button's variant and state into layers, text colour, opacity and lanes. The state is
 * normalised first, then the variant picks the layers and ink, and last the lift bit picks how the
 * button moves. Primary has its own layer list, while secondary and danger share the control stack
 * with different tints.
 */
#include "glass/button/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::button {

using dress::Color;
using dress::Look;
using dress::Palette;

namespace {

// Ink of a part that fades toward the backdrop while disabled.
Color disabled_fade(Color ink, std::uint8_t state, const Palette& p) {
    return dress::faded(ink, state == dress::DISABLED ? 0.42f : 1.0f, p.backdrop_luma);
}

// Returns seven layers in every state. Disabled sets the shadows, the inset and the glow to zero
// instead of dropping them, so the list keeps its shape from one state to the next.
dress::LookLayers primary_layers(const Palette& p, std::uint8_t state) {
    const bool raised = dress::under_pointer(state);
    const bool off = state == dress::DISABLED;
    // Mixes 16% white into the accent for the gradient's first colour: a channel of 0.5 becomes
    // 0.42 + 0.16 = 0.58, and 1 stays 1.
    const Color lifted{p.accent.r * 0.84f + 0.16f, p.accent.g * 0.84f + 0.16f, p.accent.b * 0.84f + 0.16f,
                       p.accent.a * 0.84f + 0.16f};
    paint::Gradient body{lifted, p.accent, 180, 1};
    return {
        raised ? dress::shadow(dress::black(0.18f), 0, 2, 4, 0)
               : dress::shadow(dress::black(off ? 0 : 0.16f), 0, 1, 2, 0),
        raised
            ? dress::shadow(dress::times_alpha(p.accent, 0.7f), 0, 14, 34, -8)
            : dress::shadow(off ? dress::with_alpha(p.accent, 0) : dress::times_alpha(p.accent, 0.58f), 0, 10, 28, -8),
        body,
        dress::bright_glint(dress::state_factors(state).glint),
        dress::inset(dress::white(off ? 0 : 0.5f), 3.420204f, 9.396926f, 14, -10, 0),
        dress::glow_inset(off ? p.inner_glow : 0),
        dress::rim_ring(p),
    };
}

} // namespace

Look look(const Button& part, std::uint8_t state, bool, const Palette& p) {
    // Everything below compares against the named states, so this has to come first.
    state = dress::known_state(state);
    const dress::StateFactors f = dress::state_factors(state);
    const bool off = state == dress::DISABLED;
    const bool raised = dress::under_pointer(state);
    Look out;
    // Applies to the whole button, on top of the ink fade that the variants other than primary
    // also use.
    out.opacity = off ? 0.42f : 1.0f;
    if (part.variant == PRIMARY) {
        out.layers = primary_layers(p, state);
        out.text = p.on_accent;
    } else if (part.variant == SECONDARY) {
        out.layers = dress::control_stack(p, dress::state_tint(p, state), dress::soft_glint(f.glint), f.live);
        out.text = disabled_fade(p.ink, state, p);
    } else if (part.variant == QUIET) {
        // At rest this zeroes the fill, glow and rim, so a quiet button shows its panel only under
        // the pointer.
        const float h = raised ? 1.0f : 0.0f;
        out.layers = {
            paint::Fill{dress::times_alpha(p.control_tint, h)},
            dress::soft_glint(f.glint),
            dress::glow_inset(p.inner_glow * h),
            dress::rim_ring(p, h),
        };
        out.text = disabled_fade(p.ink, state, p);
    } else {
        // Reached by danger and by any variant value not matched above.
        const Color tint = dress::with_alpha(p.danger, raised ? 0.28f : 0.18f);
        out.layers = dress::control_stack(p, tint, dress::soft_glint(f.glint), f.live);
        out.text = disabled_fade(p.danger, state, p);
    }
    // Only the lowest bit of lift is tested. With it set, hover grows the button to 1.12 and a
    // press settles it back to 1.02.
    if (part.lift & 1) {
        if (state == dress::HOVERED) out.lanes = {1.12f, 1.12f, 0, -3.2f};
        else if (state == dress::PRESSED) out.lanes = {1.02f, 1.02f, 0, -1.6f};
    } else if (state == dress::PRESSED) {
        // Without the lift bit, hover leaves the lanes at their defaults and only a press changes
        // them, to slightly below 1.
        out.lanes = {0.965f, 0.965f, 0, 0};
    }
    return out;
}
} // namespace velmor_client::glass::button
