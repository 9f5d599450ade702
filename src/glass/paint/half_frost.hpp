#pragma once
// Frost over the real backdrop shows the backdrop blurred, filtered and tinted: a smooth field. Over
// a kept layer cache its colour is shaded on a grid of half the view's size and laid on with the
// cache's cover, read back filtered, instead of shading it at every pixel of the view.
#include "glass/paint/quad.hpp"
#include "glass/paint/region.hpp"

#include <span>
#include <vector>

namespace velmor_client::glass::paint {

// The half-size grid over a view's drawn box: texel (i, j) covers the view pixels (y up) from
// origin + 2 (i, j), two by two. The origin is odd, so that the texels' centres fall on the corners
// of even view pixels, among them the centres of the texels of every blurred backdrop a quarter of
// the view's size or smaller: a filtered read of the grid then gives what one of the blurred
// backdrop does. The grid reaches as far as the drawn box reads, so that no read of it is clamped.
struct HalfGrid {
    int origin_x = 0, origin_y = 0; // view pixel (y up) at texel (0, 0)'s corner
    int width = 0, height = 0;      // texels
    friend bool operator==(const HalfGrid&, const HalfGrid&) = default;
};
HalfGrid half_grid(const PixelBox& drawn, int view_height);

// The grid's texels (x right, y up) a filtered read at the centres of `pixels` (view, y down) reads.
PixelBox texels_read(const HalfGrid& grid, const PixelBox& pixels, int view_height);

// Per record of a view (in its order), the texels its colour is shaded on: those its pixels read.
// Empty for a record painted at full size: any but Frost over the real backdrop; Frost whose
// blurred backdrop is finer than a quarter of the view (its texels' centres fall between the
// grid's); and Frost that would share a texel with another backdrop record, whose pixels would then
// read a mixture of the two (Frost of one blur, filter and tint opacity put the same colours there,
// and share freely).
std::vector<PixelBox> half_frost_texels(std::span<const Quad> quads, const GlassRegion& region, int width,
                                        int height);

} // namespace velmor_client::glass::paint
