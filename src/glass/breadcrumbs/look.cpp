/*
 * Gives a crumb its text colour and no glass layers.
 */
#include "glass/breadcrumbs/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::breadcrumbs {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Crumb& part, std::uint8_t state, bool, const Palette& p) {
    Look out;
    // The current crumb has full ink even at rest; the others gain it under the pointer.
    const bool full = part.current || dress::under_pointer(state);
    out.text = full ? p.ink : dress::soft_ink(p.ink, p.ink_muted);
    return out;
}
} // namespace velmor_client::glass::breadcrumbs
