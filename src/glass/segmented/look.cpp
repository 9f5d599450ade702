/*
 * Gives each segmented part its look, the overload being picked by the part's type. Only the
 * segment's look depends on state and checked; the control and the thumb look the same in every
 * state.
 */
#include "glass/segmented/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::segmented {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const SegmentedControl&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = dress::well_group(p, 0);
    out.text = p.ink;
    return out;
}

// No layers: the thumb beneath shows the choice; only the label's colour changes.
Look look(const Segment&, std::uint8_t state, bool checked, const Palette& p) {
    Look out;
    out.text = dress::state_text(p, state, checked, 0.46f);
    return out;
}

// The stored box plays no part here: moving the thumb changes its style, not its look.
Look look(const Thumb&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers =
        dress::thumb_look(p, paint::Fill{p.solid_fill}, paint::Glint{0, 0, 0, 0.5f, 0, 0.62f, dress::white(0)}, 1);
    out.text = p.ink;
    return out;
}
} // namespace velmor_client::glass::segmented
