/*
 * Gives the accordion card one look, a frosted thumb with a faint white gradient and ink text; the
 * state and checked arguments are ignored, so hovering or pressing changes nothing here.
 */
#include "glass/accordion/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::accordion {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Accordion&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = dress::thumb_look(p, dress::frost(24, 1.8f, p.frost_brightness_frosted, p.card_tint),
                                   paint::Gradient{dress::white(0.07f), dress::white(0), 160, 0.42f}, 1);
    out.text = p.ink;
    return out;
}
} // namespace velmor_client::glass::accordion
