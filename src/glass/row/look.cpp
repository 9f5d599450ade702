/*
 * Derives a row's fill and rim from the hover factor and the selected flag.
 */
#include "glass/row/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

#include <algorithm>

namespace velmor_client::glass::row {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Row& part, std::uint8_t state, bool, const Palette& p) {
    const float t = dress::state_factors(state).hover;
    const float s = part.selected ? 1.0f : 0.0f;
    Look out;
    // A selected row at hover 0.3 takes max(0.3, 1) = 1, so it keeps its full fill; the rim
    // follows selection alone.
    out.layers = {
        paint::Fill{dress::times_alpha(p.control_tint, std::max(t, s))},
        dress::rim_ring(p, s),
    };
    out.text = p.ink;
    return out;
}
} // namespace velmor_client::glass::row
