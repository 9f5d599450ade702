/*
 * Chooses the tick box's look from the checked flag alone: an accent fill with glow and light
 * edges, or a recessed well. Hover and press change nothing here.
 */
#include "glass/checkbox/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::checkbox {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Tick&, std::uint8_t, bool checked, const Palette& p) {
    Look out;
    if (checked) {
        out.layers = {
            dress::shadow(dress::times_alpha(p.accent, 0.6f), 0, 2, 8, -2),
            paint::Fill{p.accent},
            dress::inset(dress::white(0.55f), 1, 1, 0, -0.25f),
            dress::inset(dress::white(0.45f), 0, 6, 8, -6),
        };
        out.text = p.on_accent;
        // The 22 px box grows to about 23.3 px; unchecked, the default lanes stay.
        out.lanes = {1.06f, 1.06f, 0, 0};
    } else {
        out.layers = dress::well(p);
        out.text = dress::black(0); // the tick glyph is hidden
    }
    return out;
}
} // namespace velmor_client::glass::checkbox
