/*
 * Turns a well's focused and invalid flags into its painted layers and text ink, weighting the
 * palette's colours instead of adding or dropping layers.
 */
#include "glass/field/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::field {

using dress::Color;
using dress::Look;
using dress::Palette;

// Always the same eight layers, so that focus and validity ease layer by layer.
Look look(const Well& part, std::uint8_t, bool, const Palette& p) {
    const float f = part.focused ? 1.0f : 0.0f;
    const float v = part.invalid ? 1.0f : 0.0f;
    Look out;
    // Each flag is a weight of 0 or 1, so a layer that is off stays in its slot with zero
    // strength. Focus outranks invalid: with both set, the danger layers get (1 - 1) * 1 = 0 while
    // the accent layers get 0.2 and 1.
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
} // namespace velmor_client::glass::field
