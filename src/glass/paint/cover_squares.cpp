/*
 * Finds which squares of a view's drawn box its records paint and returns them as rectangles to
 * draw. Each record with a program marks the squares its painted box touches, then every row of
 * squares is scanned for runs of equal marks. A run becomes one rectangle, so the output is
 * shorter than a list of squares.
 */
#include "glass/paint/cover_squares.hpp"

#include "glass/paint/layer_program.hpp"

#include <algorithm>
#include <cstdint>

namespace velmor_client::glass::paint {

CoverSquares cover_squares(std::span<const Quad> quads, std::span<const PixelBox> on_grid, const PixelBox& drawn,
                           int width, int height) {
    CoverSquares out;
    if (drawn.empty()) return out;
    // Rounded up, so a box 40 pixels wide gets 3 columns, the last one partly filled.
    const int columns = (drawn.max_x - drawn.min_x + cover_square - 1) / cover_square;
    const int rows = (drawn.max_y - drawn.min_y + cover_square - 1) / cover_square;
    // Per square: 0 nothing, 1 some record, 2 a record on the grid.
    std::vector<std::uint8_t> painted(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    const auto at = [&](int r, int c) -> std::uint8_t& { return painted[static_cast<std::size_t>(r * columns + c)]; };
    for (std::size_t i = 0; i < quads.size(); ++i) {
        if (!program_for(quads[i])) continue;
        const PixelBox box = painted_box(quads[i], width, height);
        if (box.empty()) continue;
        const std::uint8_t mark = !on_grid.empty() && !on_grid[i].empty() ? 2 : 1;
        // The maximum of a box is exclusive, hence the - 1 in the calls: a box over pixels 0 to 16
        // stays in square 0. The clamp keeps the indexes inside the array.
        const auto square = [](int pixel, int from, int last) { return std::clamp((pixel - from) / cover_square, 0, last); };
        const int c0 = square(box.min_x, drawn.min_x, columns - 1), c1 = square(box.max_x - 1, drawn.min_x, columns - 1);
        const int r0 = square(box.min_y, drawn.min_y, rows - 1), r1 = square(box.max_y - 1, drawn.min_y, rows - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) at(r, c) = std::max(at(r, c), mark);
    }
    const auto runs = [&](std::uint8_t wanted) {
        for (int r = 0; r < rows; ++r) {
            // Rows count down from the top while GL counts up: at height 100 with min_y 10, row 0
            // spans y 74 to 90.
            const float top = float(height - (drawn.min_y + r * cover_square));
            const float bottom = float(height - std::min(drawn.min_y + (r + 1) * cover_square, drawn.max_y));
            for (int c = 0; c < columns;) {
                if (at(r, c) != wanted) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < columns && at(r, c) == wanted) ++c;
                out.rectangles.emplace_back(float(drawn.min_x + start * cover_square), bottom,
                                            float(std::min(drawn.min_x + c * cover_square, drawn.max_x)), top);
            }
        }
    };
    // Grid runs must come first, since on_grid is the count that splits the list.
    runs(2);
    out.on_grid = out.rectangles.size();
    runs(1);
    return out;
}

} // namespace velmor_client::glass::paint
