#include "glass/dress/bars.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass {

using dress::Color;
using dress::Look;
using dress::Palette;

namespace {

// Muted at rest and disabled, full ink under the pointer or when chosen; faded by f while
// disabled.
Color state_text(const Palette& p, std::uint8_t state, bool chosen, float f) {
    state = dress::known_state(state);
    const Color ink = chosen || dress::under_pointer(state) ? p.ink : dress::soft_ink(p.ink, p.ink_muted);
    return state == dress::DISABLED ? dress::faded(ink, f, p.backdrop_luma) : ink;
}

// The recessed group behind segments and page buttons.
dress::LookLayers well_group(const Palette& p, float distance) {
    dress::LookLayers out{dress::frost(12, 1.8f, p.control_brightness, p.well_fill)};
    dress::well_insets(out, p, distance);
    return out;
}

} // namespace

namespace segmented {

Look look(const SegmentedControl&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = well_group(p, 0);
    out.text = p.ink;
    return out;
}

// No layers: the thumb beneath shows the choice; only the label's colour changes.
Look look(const Segment&, std::uint8_t state, bool checked, const Palette& p) {
    Look out;
    out.text = state_text(p, state, checked, 0.46f);
    return out;
}

Look look(const Thumb&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers =
        dress::thumb_look(p, paint::Fill{p.solid_fill}, paint::Glint{0, 0, 0, 0.5f, 0, 0.62f, dress::white(0)}, 1);
    out.text = p.ink;
    return out;
}

} // namespace segmented

namespace breadcrumbs {

Look look(const Crumb& part, std::uint8_t state, bool, const Palette& p) {
    Look out;
    const bool full = part.current || dress::under_pointer(state);
    out.text = full ? p.ink : dress::soft_ink(p.ink, p.ink_muted);
    return out;
}

} // namespace breadcrumbs

namespace pagination {

Look look(const Pagination&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = well_group(p, 1);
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
    out.text = state_text(p, state, checked, 0.35f);
    return out;
}

} // namespace pagination

namespace accordion {

Look look(const Accordion&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = dress::thumb_look(p, dress::frost(24, 1.8f, p.frost_brightness_frosted, p.card_tint),
                                   paint::Gradient{dress::white(0.07f), dress::white(0), 160, 0.42f}, 1);
    out.text = p.ink;
    return out;
}

} // namespace accordion

} // namespace velmor_client::glass
