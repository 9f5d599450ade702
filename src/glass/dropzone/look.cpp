/*
 * Builds the drop zone's five layers, a fill, three well insets and dashes, from its file-over
 * flag and the palette alone.
 */
#include "glass/dropzone/look.hpp"

#include "glass/dress/recipes.hpp"
#include "glass/dress/state.hpp"

namespace velmor_client::glass::dropzone {

using dress::Color;
using dress::Look;
using dress::Palette;

Look look(const Dropzone& part, std::uint8_t, bool, const Palette& p) {
    const float h = part.file_over ? 1.0f : 0.0f;
    const Color soft = dress::soft_ink(p.ink, p.ink_muted);
    Look out;
    // h is 0 or 1, so one term vanishes: 1 leaves the accent at alpha 0.12, 0 leaves well_fill.
    out.layers = {paint::Fill{
        dress::plus(dress::scaled(dress::with_alpha(p.accent, 0.12f), h), dress::scaled(p.well_fill, 1 - h))}};
    dress::well_insets(out.layers, p, 1);
    out.layers.push(paint::Dashes{dress::times_alpha(soft, 0.55f), 1, 3, 2});
    out.text = p.ink;
    return out;
}
} // namespace velmor_client::glass::dropzone
