#pragma once
// Where a view's kept layers hold anything: the squares of its drawn box its records paint, and
// among them those where Frost shaded on the half-size grid paints. The cover is laid on those
// squares alone, and the grid read on the latter alone: a pass over the whole box costs software GL
// as much as the pixels it shades, and so does every filtered read at each of them.
#include "glass/paint/quad.hpp"
#include "glass/paint/region.hpp"

#include <glm/vec4.hpp>

#include <span>
#include <vector>

namespace velmor_client::glass::paint {

// The squares' side in pixels, from the drawn box's top left corner.
inline constexpr int cover_square = 16;

struct CoverSquares {
    // Runs of squares along each row of squares: rectangles (x0, y0, x1, y1) in view pixels with
    // GL's rows from the bottom, within the drawn box. First those where a record on the grid paints.
    std::vector<glm::vec4> rectangles;
    std::size_t on_grid = 0;
};

// `on_grid`: per record, whether its colour is on the grid (none: no record's is).
CoverSquares cover_squares(std::span<const Quad> quads, std::span<const PixelBox> on_grid, const PixelBox& drawn,
                           int width, int height);

} // namespace velmor_client::glass::paint
