/*
 * Picks each colour for the light or dark look and writes the sea's four as vectors with alpha 1.
 */
#include "town/tint.hpp"

namespace velmor_client::town {

namespace {

glm::vec4 linear(ColourPair pair, bool dark) {
    const engine::Color c = pick(pair, dark);
    return {c.r, c.g, c.b, 1};
}

} // namespace

engine::Color pick(ColourPair pair, bool dark) { return engine::Color::srgb_hex(dark ? pair.dark : pair.light); }

void tint_sea(Sea& sea, bool dark) {
    sea.deep = linear(sea_deep, dark);
    sea.shallow = linear(sea_shallow, dark);
    sea.foam = linear(sea_foam, dark);
    sea.glint = linear(sea_glint, dark);
    // Only w changes; the light's other components keep their values.
    sea.light.w = dark ? 1.0f : 0.0f;
}

} // namespace velmor_client::town
