/*
 * Gives the overlay's three parts their layers and text colour from the palette. `Panel` and
 * `Scrim` look the same in every state; `Shut` alone reads it, to change its tint under the
 * pointer.
 */
#include "glass/overlay/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::overlay {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Panel&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = dress::toast_look(p);
    out.text = p.ink;
    return out;
}

Look look(const Scrim&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = {dress::frost(10, 1.3f, 1, p.haze)};
    out.text = p.ink;
    return out;
}

Look look(const Shut&, std::uint8_t state, bool, const Palette& p) {
    Look out;
    // The pointer changes just the fill; the glow and the rim come from the palette in either
    // state.
    out.layers = {
        paint::Fill{dress::under_pointer(state) ? p.control_tint_hover : p.control_tint},
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    out.text = dress::soft_ink(p.ink, p.ink_muted);
    return out;
}
} // namespace velmor_client::glass::overlay
