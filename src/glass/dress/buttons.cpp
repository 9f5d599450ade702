/*
 * Computes the looks of buttons, toggle buttons, switches, check boxes, radio dots and rows from
 * the part, its pointer state, its checked flag and the palette. The button looks pass the state
 * through `known_state` first, because the helpers `state_tint`, `disabled_fade` and
 * `primary_layers` compare it directly with the named states. Where a look sets no lanes or
 * opacity, the defaults of `Look` stand.
 */
#include "glass/dress/buttons.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

#include <algorithm>

namespace velmor_client::glass {

using dress::Color;
using dress::Look;
using dress::Palette;

namespace {

// Ink of a part that fades toward the backdrop while disabled.
Color disabled_fade(Color ink, std::uint8_t state, const Palette& p) {
    // Any state but disabled passes a factor of 1, so callers need no branch of their own.
    return dress::faded(ink, state == dress::DISABLED ? 0.42f : 1.0f, p.backdrop_luma);
}

// Disabled falls through to the resting tint; its dimming comes from the ink and the button's
// opacity instead.
Color state_tint(const Palette& p, std::uint8_t state) {
    if (state == dress::HOVERED) return p.control_tint_hover;
    if (state == dress::PRESSED) return p.control_tint_pressed;
    return p.control_tint;
}

dress::LookLayers primary_layers(const Palette& p, std::uint8_t state) {
    const bool raised = dress::under_pointer(state);
    const bool off = state == dress::DISABLED;
    // Moves each channel 16% of the way to 1, alpha included: 0.5 becomes 0.58, and 1 stays 1.
    const Color lifted{p.accent.r * 0.84f + 0.16f, p.accent.g * 0.84f + 0.16f, p.accent.b * 0.84f + 0.16f,
                       p.accent.a * 0.84f + 0.16f};
    paint::Gradient body{lifted, p.accent, 180, 1};
    // Seven layers in each state. Disabled sets the shadows and the sheen to zero alpha rather
    // than dropping them, so the list keeps its shape when the state changes. The inner glow works
    // the other way round and is passed only while disabled.
    return {
        raised ? dress::shadow(dress::black(0.18f), 0, 2, 4, 0)
               : dress::shadow(dress::black(off ? 0 : 0.16f), 0, 1, 2, 0),
        raised
            ? dress::shadow(dress::times_alpha(p.accent, 0.7f), 0, 14, 34, -8)
            : dress::shadow(off ? dress::with_alpha(p.accent, 0) : dress::times_alpha(p.accent, 0.58f), 0, 10, 28, -8),
        body,
        dress::bright_glint(dress::state_factors(state).glint),
        dress::inset(dress::white(off ? 0 : 0.5f), 3.420204f, 9.396926f, 14, -10, 0),
        dress::glow_inset(off ? p.inner_glow : 0),
        dress::rim_ring(p),
    };
}

} // namespace

namespace button {

Look look(const Button& part, std::uint8_t state, bool, const Palette& p) {
    state = dress::known_state(state);
    const dress::StateFactors f = dress::state_factors(state);
    const bool off = state == dress::DISABLED;
    const bool raised = dress::under_pointer(state);
    Look out;
    // This dims the whole button, on top of the ink fade that the variants other than primary
    // apply to their text.
    out.opacity = off ? 0.42f : 1.0f;
    if (part.variant == PRIMARY) {
        out.layers = primary_layers(p, state);
        out.text = p.on_accent;
    } else if (part.variant == SECONDARY) {
        out.layers = dress::control_stack(p, state_tint(p, state), dress::soft_glint(f.glint), f.live);
        out.text = disabled_fade(p.ink, state, p);
    } else if (part.variant == QUIET) {
        // Serves as a switch: at 0 the fill, glow and rim are scaled away but keep their places in
        // the list, and at 1 they appear at full strength.
        const float h = raised ? 1.0f : 0.0f;
        out.layers = {
            paint::Fill{dress::times_alpha(p.control_tint, h)},
            dress::soft_glint(f.glint),
            dress::glow_inset(p.inner_glow * h),
            dress::rim_ring(p, h),
        };
        out.text = disabled_fade(p.ink, state, p);
    } else {
        // Hovered and pressed share the stronger tint; rest and disabled share the weaker one.
        const Color tint = dress::with_alpha(p.danger, raised ? 0.28f : 0.18f);
        out.layers = dress::control_stack(p, tint, dress::soft_glint(f.glint), f.live);
        out.text = disabled_fade(p.danger, state, p);
    }
    // Only bit 0 is tested, so other bits in `lift` have no effect. A 50 px button with the bit
    // set grows to 56 px hovered and drops back to 51 px pressed, still raised by 1.6 px. Without
    // it, hover leaves the size alone and a press shrinks it to 48.25 px.
    if (part.lift & 1) {
        if (state == dress::HOVERED) out.lanes = {1.12f, 1.12f, 0, -3.2f};
        else if (state == dress::PRESSED) out.lanes = {1.02f, 1.02f, 0, -1.6f};
    } else if (state == dress::PRESSED) {
        out.lanes = {0.965f, 0.965f, 0, 0};
    }
    return out;
}

} // namespace button

namespace toggle_button {

// A disabled toggle button keeps its shadows, sheen and full opacity.
Look look(const ToggleButton&, std::uint8_t state, bool checked, const Palette& p) {
    state = dress::known_state(state);
    const dress::StateFactors f = dress::state_factors(state);
    Look out;
    if (checked) {
        // The accent takes the place of the state tint, so the pointer state can reach a checked
        // button only through the glint and the press scale.
        out.layers = dress::control_stack(p, p.accent, dress::bright_glint(f.glint), 1);
        out.text = p.on_accent;
    } else {
        out.layers = dress::control_stack(p, state_tint(p, state), dress::soft_glint(f.glint), 1);
        out.text = dress::soft_ink(p.ink, p.ink_muted);
    }
    // One factor scales both axes, and the button never shifts from its place.
    out.lanes = {f.press, f.press, 0, 0};
    return out;
}

} // namespace toggle_button

namespace switch_ {

// The track ignores the pointer state; both settings give three layers, with only the fill and the
// thin outline changing colour.
Look look(const Track&, std::uint8_t, bool checked, const Palette& p) {
    Look out;
    out.layers = {
        paint::Fill{checked ? p.accent : p.well_fill},
        checked ? dress::inset(dress::black(0.08f), 0, 0, 0, 0.5f) : dress::inset(p.line, 0, 0, 0, 0.5f),
        dress::inset(dress::black(0.12f), 0, 0, 3, 0),
    };
    out.text = p.ink;
    return out;
}

// The knob slides to the checked side by its spring and swells while pressed.
Look look(const Knob&, std::uint8_t state, bool checked, const Palette& p) {
    // Multiplies the sideways offset, so an unchecked knob stays at its origin in either branch.
    const float c = checked ? 1.0f : 0.0f;
    Look out;
    out.text = p.ink;
    if (dress::known_state(state) == dress::PRESSED) {
        out.layers = {
            dress::shadow(dress::black(0.08f), 0, 0, 0, 0.5f),
            dress::shadow(dress::black(0.22f), 0, 4, 14, 0),
            paint::Fill{dress::white(0.4f)},
            dress::inset(dress::white(0.9f), 1, 1, 0, -0.25f),
            dress::inset(dress::white(0.4f), -1, -1, 0, -0.25f),
        };
        // The travel is stretched by the same 1.22 as the width: a checked knob sits about 16.1 px
        // across while pressed, against 13.2 px otherwise. The height grows slightly more than the
        // width.
        out.lanes = {1.22f, 1.3f, 13.2f * 1.22f * c, 0};
    } else {
        out.layers = {
            dress::shadow(p.knob_outline, 0, 0, 0, 0.5f),
            dress::shadow(p.knob_shadow_near, 0, 1, 3, 0),
            dress::shadow(p.knob_shadow_far, 0, 3, 10, -3),
            paint::Fill{dress::white(1)},
        };
        out.lanes = {1, 1, 13.2f * c, 0};
    }
    return out;
}

} // namespace switch_

namespace checkbox {

// The checked flag alone decides; the pointer state is ignored.
Look look(const Tick&, std::uint8_t, bool checked, const Palette& p) {
    Look out;
    if (checked) {
        out.layers = {
            dress::shadow(dress::times_alpha(p.accent, 0.6f), 0, 2, 8, -2),
            paint::Fill{p.accent},
            dress::inset(dress::white(0.55f), 1, 1, 0, -0.25f),
            dress::inset(dress::white(0.45f), 0, 6, 8, -6),
        };
        out.text = p.on_accent;
        out.lanes = {1.06f, 1.06f, 0, 0};
    } else {
        out.layers = dress::well(p);
        out.text = dress::black(0); // the tick glyph is hidden
    }
    return out;
}

} // namespace checkbox

namespace radio {

Look look(const Dot&, std::uint8_t, bool checked, const Palette& p) {
    Look out;
    out.text = p.ink;
    if (checked) {
        // The fill supplies the centre colour, and the inset ring covers the outer 5.76 px on each
        // side, leaving a centre 11.52 px narrower than the dot. Unlike the tick box, a checked
        // dot does not grow.
        out.layers = {
            dress::shadow(dress::times_alpha(p.accent, 0.6f), 0, 2, 8, -2), paint::Fill{p.on_accent},
            dress::inset(p.accent, 0, 0, 0, 5.76f), // a thick accent ring around a light centre
        };
    } else {
        out.layers = dress::well(p);
    }
    return out;
}

} // namespace radio

namespace row {

Look look(const Row& part, std::uint8_t state, bool, const Palette& p) {
    const float t = dress::state_factors(state).hover;
    const float s = part.selected ? 1.0f : 0.0f;
    Look out;
    // The larger value wins, so selection holds the tint at full strength whatever the pointer
    // does: with a hover factor of 0.5, a selected row gets 1 and an unselected one 0.5. The rim
    // follows selection alone, so hovering does not bring it out.
    out.layers = {
        paint::Fill{dress::times_alpha(p.control_tint, std::max(t, s))},
        dress::rim_ring(p, s),
    };
    out.text = p.ink;
    return out;
}

} // namespace row

} // namespace velmor_client::glass
