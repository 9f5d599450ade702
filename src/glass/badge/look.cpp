/*
 * Turns a badge's tone into glass layers and a text colour, the same in every state.
 */
#include "glass/badge/look.hpp"

#include "glass/alert/look.hpp"
#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

#include <optional>

namespace velmor_client::glass::badge {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Badge& part, std::uint8_t, bool, const Palette& p) {
    // Plain has no colour, so each use below has its own fallback: the control tint, an invisible
    // inner line and normal ink.
    const std::optional<Color> c = alert::tone_colour(p, part.tone);
    Look out;
    out.layers = {
        dress::frost(12, 1.8f, p.control_brightness, c ? dress::with_alpha(*c, 0.16f) : p.control_tint),
        dress::inset(c ? dress::with_alpha(*c, 0.5f) : Color{0, 0, 0, 0}, 0, 0, 0, 0.5f),
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    out.text = c.value_or(p.ink);
    return out;
}
} // namespace velmor_client::glass::badge
