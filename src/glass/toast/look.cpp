#include "glass/toast/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::toast {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Toast&, std::uint8_t, bool, const Palette& p) { return dress::with_ink(dress::toast_look(p), p); }

// Toasts have no tone: the mark is always the success disc.
Look look(const Mark&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = {
        dress::shadow(dress::with_alpha(p.success, 0.5f), 0, 0, 14, 0),
        paint::Fill{p.success},
        dress::inset(dress::white(0.45f), 0, 1, 0, 0),
    };
    out.text = p.on_accent;
    return out;
}
} // namespace velmor_client::glass::toast
