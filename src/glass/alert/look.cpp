/*
 * Turns an alert's tone into paint. tone_colour maps the tone to a palette colour, which tints and
 * outlines the Alert and fills the Signal dot with its glow. Close takes no tone and changes with
 * the pointer state instead.
 */
#include "glass/alert/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

#include <optional>

namespace velmor_client::glass::alert {

using dress::Color;
using dress::Look;
using dress::Palette;

// Plain has no colour of its own and gives nullopt, so each caller picks its fallback.
std::optional<Color> tone_colour(const Palette& p, Tone tone) {
    switch (tone) {
    case Tone::Accent: return p.accent;
    case Tone::Success: return p.success;
    case Tone::Warning: return p.warning;
    case Tone::Danger: return p.danger;
    case Tone::Plain: break;
    }
    return std::nullopt;
}

dress::LookLayers look(const Palette& p, Color tint, Color line) {
    return {
        dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
        dress::shadow(p.panel_shadow_far, 0, 6, 18, -6),
        dress::frost(12, 1.8f, p.control_brightness, dress::with_alpha(tint, 0.12f)),
        dress::inset(dress::with_alpha(line, 0.45f), 0, 0, 0, 0.5f),
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
}

Look look(const Alert& part, std::uint8_t, bool, const Palette& p) {
    // Danger uses the danger colour for both tint and line, while Plain is tinted with ink and
    // lined with accent.
    const std::optional<Color> c = tone_colour(p, part.tone);
    return dress::with_ink(c ? look(p, *c, *c) : look(p, p.ink, p.accent), p);
}

Look look(const Signal& part, std::uint8_t, bool, const Palette& p) {
    const Color c = tone_colour(p, part.tone).value_or(p.ink);
    return dress::with_ink({dress::shadow(dress::with_alpha(c, 0.65f), 0, 0, 12, 0), paint::Fill{c}}, p);
}

// A bare glyph at rest that gains a pale round fill under the pointer.
Look look(const Close&, std::uint8_t state, bool, const Palette& p) {
    const bool hot = dress::under_pointer(state);
    Look out;
    // At rest the fill keeps the hover colour at alpha 0, so the two states have the same single
    // layer and differ just in alpha.
    out.layers = {paint::Fill{hot ? p.control_tint_hover : dress::with_alpha(p.control_tint_hover, 0)}};
    out.text = hot ? p.ink : dress::soft_ink(p.ink, p.ink_muted);
    return out;
}
} // namespace velmor_client::glass::alert
