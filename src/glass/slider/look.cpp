#include "glass/slider/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::slider {

using dress::Color;
using dress::Look;
using dress::Palette;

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
} // namespace velmor_client::glass::slider
