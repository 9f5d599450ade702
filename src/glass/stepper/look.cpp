/*
 * Turns a step's stored progress into paint for its disc and line. Both functions read the part's
 * own state field and ignore the unnamed state and checked arguments, so hover or press changes
 * nothing here.
 */
#include "glass/stepper/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::stepper {

using dress::Color;
using dress::Look;
using dress::Palette;

// Any value but upcoming looks done.
Look look(const Disc& part, std::uint8_t, bool, const Palette& p) {
    Look out;
    if (part.state == UPCOMING) {
        out.layers = {paint::Fill{p.control_tint}, dress::inset(p.line, 0, 0, 0, 1)};
        out.text = dress::soft_ink(p.ink, p.ink_muted);
    } else {
        // The current step lands here too, so it differs from a done one only by what the disc
        // holds.
        out.layers = {paint::Fill{p.accent}, dress::inset(p.accent, 0, 0, 0, 1)};
        out.text = p.on_accent;
    }
    return out;
}

// Any value but done looks not done.
Look look(const Line& part, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = {paint::Fill{part.state == DONE ? dress::with_alpha(p.accent, 0.68f) : p.line}};
    out.text = p.ink;
    return out;
}
} // namespace velmor_client::glass::stepper
