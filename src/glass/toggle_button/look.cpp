/*
 * Gives the toggle button its look: accent-coloured while checked, tinted by the interaction state
 * while not.
 */
#include "glass/toggle_button/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::toggle_button {

using dress::Color;
using dress::Look;
using dress::Palette;

// A disabled toggle button keeps its shadows, sheen and full opacity.
Look look(const ToggleButton&, std::uint8_t state, bool checked, const Palette& p) {
    // Done first, so that the factors and the tint below are chosen from the same code.
    state = dress::known_state(state);
    const dress::StateFactors f = dress::state_factors(state);
    Look out;
    if (checked) {
        // The fill is the accent in every state here; only the glint and the press scale still
        // follow the state.
        out.layers = dress::control_stack(p, p.accent, dress::bright_glint(f.glint), 1);
        out.text = p.on_accent;
    } else {
        out.layers = dress::control_stack(p, dress::state_tint(p, state), dress::soft_glint(f.glint), 1);
        out.text = dress::soft_ink(p.ink, p.ink_muted);
    }
    out.lanes = {f.press, f.press, 0, 0};
    return out;
}
} // namespace velmor_client::glass::toggle_button
