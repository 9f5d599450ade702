#include "glass/avatar/look.hpp"

#include "glass/dress/recipes.hpp"

namespace velmor_client::glass::avatar {

using dress::Color;

// Seven layers always: outside a group the outline is there with alpha 0, so joining one eases it in.
dress::Look look(const Avatar& part, std::uint8_t, bool, const dress::Palette& p) {
    const float s = part.stacked ? 1.0f : 0.0f;
    const Color fill = part.tint ? dress::in_range(*part.tint) : p.avatar_fill;
    dress::Look out;
    out.layers = {
        dress::shadow(p.panel_shadow_near, 0, 1, 2, 0),
        dress::shadow(p.panel_shadow_far, 0, 6, 18, -6),
        dress::shadow(dress::times_alpha(p.avatar_outline, s), 0, 0, 0, 2),
        paint::Fill{fill},
        paint::Glint{0, 0, 0, 0.3f, 0.18f, 0.38f, dress::white(0.24f)},
        dress::glow_inset(p.inner_glow),
        dress::rim_ring(p),
    };
    out.text = part.tint ? dress::white(1) : p.ink;
    return out;
}

} // namespace velmor_client::glass::avatar
