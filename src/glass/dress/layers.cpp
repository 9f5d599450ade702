/*
 * Builds the looks of sheets, menu items, overlays and tooltips, largely from shared recipes that
 * take their colours from the palette. Only the menu item and Shut read the state code; Bubble
 * depends on its own shown flag instead. Nothing is kept between calls, so movement comes from the
 * easing and the spring that follow the returned targets.
 */
#include "glass/dress/layers.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass {

using dress::Color;
using dress::Look;
using dress::Palette;

namespace disclosure {

// Its opening movement comes from the spring the disclosure restarts, not from the look.
Look look(const Sheet&, std::uint8_t, bool, const Palette& p) {
    Look out;
    const dress::SheetLook sheet = dress::sheet_look(p, 2, false);
    out.layers = sheet.layers;
    out.opacity = sheet.opacity;
    out.text = p.ink;
    return out;
}

} // namespace disclosure

namespace menu {

Look look(const MenuItem& part, std::uint8_t state, bool, const Palette& p) {
    const Color c = part.danger ? p.danger : p.ink;
    Look out;
    // At rest the fill is invisible rather than absent, so the layer count stays 1 and the hover
    // tint can fade in.
    out.layers = {paint::Fill{dress::under_pointer(state) ? p.control_tint_hover : Color{0, 0, 0, 0}}};
    out.text = dress::known_state(state) == dress::DISABLED ? dress::faded(c, 0.46f, p.backdrop_luma) : c;
    return out;
}

} // namespace menu

namespace overlay {

Look look(const Panel&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = dress::toast_look(p);
    out.text = p.ink;
    return out;
}

Look look(const Scrim&, std::uint8_t, bool, const Palette& p) {
    Look out;
    out.layers = {dress::frost(10, 1.3f, 1, p.haze)};
    out.text = p.ink;
    return out;
}

Look look(const Shut&, std::uint8_t state, bool, const Palette& p) {
    Look out;
    out.layers = {
        paint::Fill{dress::under_pointer(state) ? p.control_tint_hover : p.control_tint},
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    out.text = dress::soft_ink(p.ink, p.ink_muted);
    return out;
}

} // namespace overlay

namespace tooltip {

Look look(const Bubble& part, std::uint8_t, bool, const Palette& p) {
    const float s = part.shown ? 1.0f : 0.0f;
    Look out;
    out.layers = {
        dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
        dress::shadow(p.panel_shadow_far, 0, 6, 18, -6),
        dress::frost(36, 1.8f, p.popover_brightness, p.popover_tint),
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    // Hidden, s = 0 gives opacity 0, text alpha 0 and a y offset of 4 px; shown, s = 1 gives
    // opacity 1, text alpha 1 and offset 0. Opacity eases and the offset follows the spring, while
    // the text colour is set at once.
    out.opacity = s;
    out.text = dress::with_alpha(p.ink, s);
    out.lanes = {1, 1, 0, 4 * (1 - s)};
    return out;
}

} // namespace tooltip

} // namespace velmor_client::glass
