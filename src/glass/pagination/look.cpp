#include "glass/pagination/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::pagination {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Pagination&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = dress::well_group(p, 1);
    out.text = p.ink;
    return out;
}

// An unchecked button always has one layer, so hover fades its fill in and out; the current page
// is raised.
Look look(const Turn&, std::uint8_t state, bool checked, const Palette& p) {
    Look out;
    if (checked) {
        out.layers = {
            dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
            dress::shadow(p.panel_shadow_far, 0, 6, 18, -6),
            paint::Fill{p.solid_fill},
            dress::glow_inset(p.inner_glow),
            dress::rim_ring(p),
        };
    } else {
        const bool hot = dress::under_pointer(state);
        out.layers = {paint::Fill{hot ? p.control_tint_hover : dress::with_alpha(p.control_tint_hover, 0)}};
    }
    out.text = dress::state_text(p, state, checked, 0.35f);
    return out;
}
} // namespace velmor_client::glass::pagination
