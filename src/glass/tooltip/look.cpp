/*
 * Turns a bubble's shown flag into its glass look; the interaction state and checked are ignored.
 */
#include "glass/tooltip/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::tooltip {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Bubble& part, std::uint8_t, bool, const Palette& p) {
    const float s = part.shown ? 1.0f : 0.0f;
    Look out;
    out.layers = {
        dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
        dress::shadow(p.panel_shadow_far, 0, 6, 18, -6),
        dress::frost(36, 1.8f, p.popover_brightness, p.popover_tint),
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    out.opacity = s;
    out.text = dress::with_alpha(p.ink, s);
    // Shown gives {1, 1, 0, 0}, hidden {1, 1, 0, 4}: a hidden bubble rests 4 px lower and rises as
    // it fades in.
    out.lanes = {1, 1, 0, 4 * (1 - s)};
    return out;
}
} // namespace velmor_client::glass::tooltip
