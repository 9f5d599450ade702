/*
 * Chooses the dot's layers by the checked flag alone, so hovering or pressing does not alter them.
 */
#include "glass/radio/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::radio {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Dot&, std::uint8_t, bool checked, const Palette& p) {
    Look out;
    out.text = p.ink;
    if (checked) {
        // The 5.76 px ring inside the 22 px dot leaves a centre 22 - 2 × 5.76 = 10.48 px across.
        out.layers = {
            dress::shadow(dress::times_alpha(p.accent, 0.6f), 0, 2, 8, -2), paint::Fill{p.on_accent},
            dress::inset(p.accent, 0, 0, 0, 5.76f), // a thick accent ring around a light centre
        };
    } else {
        out.layers = dress::well(p);
    }
    return out;
}
} // namespace velmor_client::glass::radio
