/*
 * Builds a paint surface from the sheet look of the theme's current palette, copying the layers
 * and keeping the look's opacity.
 */
#include "glass/gallery/surfaces.hpp"

#include "glass/dress/recipes.hpp"
#include "theme/palette.hpp"

namespace velmor_client::glass::gallery {

paint::Surface sheet_surface(std::uint8_t grade, bool optics) {
    const dress::SheetLook look = dress::sheet_look(theme::palette(), grade, optics);
    return paint::Surface{{look.layers.begin(), look.layers.end()}, look.opacity};
}

} // namespace velmor_client::glass::gallery
