#include "glass/disclosure/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::disclosure {

using dress::Color;
using dress::Look;
using dress::Palette;

// Its opening movement comes from the spring the disclosure restarts, not from the look.
Look look(const Sheet&, std::uint8_t, bool, const Palette& p) {
    Look out;
    const dress::SheetLook sheet = dress::sheet_look(p, 2, false);
    out.layers = sheet.layers;
    out.opacity = sheet.opacity;
    out.text = p.ink;
    return out;
}
} // namespace velmor_client::glass::disclosure
