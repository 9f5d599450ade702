/*
 * Dresses the banner and its flare from the palette's accent; neither reacts to state.
 */
#include "glass/banner/look.hpp"

#include "glass/alert/look.hpp"
#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::banner {

using dress::Color;
using dress::Look;
using dress::Palette;

// The accent serves as both the glass tint and the inner line.
Look look(const Banner&, std::uint8_t, bool, const Palette& p) {
    return dress::with_ink(alert::look(p, p.accent, p.accent), p);
}

Look look(const Flare&, std::uint8_t, bool, const Palette& p) {
    return dress::with_ink({dress::shadow(p.accent, 0, 0, 16, 0), paint::Fill{p.accent}}, p);
}
} // namespace velmor_client::glass::banner
