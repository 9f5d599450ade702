/*
 * Paints the switch from its checked flag and, for the knob alone, its pressed state. The track
 * only changes colours; the knob also gets lane values that carry its size and sideways place.
 */
#include "glass/switch/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::switch_ {

using dress::Color;
using dress::Look;
using dress::Palette;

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
    // Multiplies the travel below: 0 leaves the knob at its laid-out place, 1 moves it the full
    // way.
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
        // The travel is multiplied by the same 1.22 as the first lane, so a checked, pressed knob
        // gets 13.2 × 1.22 = 16.104.
        out.lanes = {1.22f, 1.3f, 13.2f * 1.22f * c, 0};
    } else {
        out.layers = {
            dress::shadow(p.knob_outline, 0, 0, 0, 0.5f),
            dress::shadow(p.knob_shadow_near, 0, 1, 3, 0),
            dress::shadow(p.knob_shadow_far, 0, 3, 10, -3),
            paint::Fill{dress::white(1)},
        };
        // The 13.2 equals KNOB_TRAVEL in switch.hpp (49.6 − 2 × 3 − 30.4), so a change to the
        // track or knob sizes must be repeated here.
        out.lanes = {1, 1, 13.2f * c, 0};
    }
    return out;
}
} // namespace velmor_client::glass::switch_
