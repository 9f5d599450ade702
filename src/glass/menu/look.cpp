/*
 * Dresses a menu row by its state: tinted while under the pointer and fully transparent otherwise,
 * with ink or danger ink that is faded when the row is disabled.
 */
#include "glass/menu/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::menu {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const MenuItem& part, std::uint8_t state, bool, const Palette& p) {
    const Color c = part.danger ? p.danger : p.ink;
    Look out;
    out.layers = {paint::Fill{dress::under_pointer(state) ? p.control_tint_hover : Color{0, 0, 0, 0}}};
    out.text = dress::known_state(state) == dress::DISABLED ? dress::faded(c, 0.46f, p.backdrop_luma) : c;
    return out;
}
} // namespace velmor_client::glass::menu
