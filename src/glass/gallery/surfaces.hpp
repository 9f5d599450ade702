#pragma once
// Surfaces the gallery paints as they stand, in the palette DARK selects when they are made.
#include "glass/paint/surface.hpp"

#include <cstdint>

namespace velmor_client::glass::gallery {

// The glass sheet of a grade (0 Clear, 1 Regular, 2 Frosted), refracting when `optics`.
paint::Surface sheet_surface(std::uint8_t grade, bool optics);

} // namespace velmor_client::glass::gallery
