#pragma once
// Which part of a view the glass passes must work on: the pixels the quads draw on, and around
// them the pixels their blur and bend read. Everything else is left as the view drew it.
#include "glass/paint/quad.hpp"

#include <optional>
#include <span>
#include <vector>

namespace velmor_client::glass::paint {

// Whole pixels, y down, min inclusive and max exclusive.
struct PixelBox {
    int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool empty() const { return min_x >= max_x || min_y >= max_y; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The glass over the real backdrop with one blur deviation reads the backdrop blurred by it, made
// once per frame on a grid coarser than the view (the blur is smooth, so little is lost).
struct BlurGroup {
    float sigma = 0; // px
    int level = 0;   // the grid's pyramid level: its size is the view's halved this many times
    PixelBox box;    // view pixels its quads read (bent glass reads beyond its own)
};

struct GlassRegion {
    PixelBox drawn;    // where the quads paint: copied into the canvas and decoded back
    PixelBox read;     // what the pyramid must hold correctly: drawn and everything blurred into it
    int top_level = 0; // the coarsest pyramid level any quad reads
    std::vector<BlurGroup> blurs;

    // The group of a record over the real backdrop; none for any other.
    const BlurGroup* blur_of(const Quad& quad) const;
};

// The pyramid's level count for a view: halvings down to a 1-pixel side, at most 8.
int pyramid_levels(int width, int height);

// How the blur pass makes a Gaussian of deviation sigma px from a pyramid of `levels` levels: the
// smooth reads of two neighbouring levels mixed, `coarser_share` of the coarser (the finer alone
// when it is 0, and then both name it when sigma asks for the top or beyond); level 0 alone, read
// as it is, for no blur.
struct LevelMix {
    int finer = 0, coarser = 0;
    float coarser_share = 0;
    friend bool operator==(const LevelMix&, const LevelMix&) = default;
};
LevelMix level_mix(float sigma, int levels);

// The coarsest level the blur reads for a Gaussian deviation of sigma px.
int level_read(float sigma, int levels);

// The level of the grid the deviation's blurred backdrop is made on: one finer than the finer of
// the two levels it mixes, the coarsest whose bilinear reading stays within a couple of 8-bit steps
// of the smooth read (each level finer costs four times the pixels).
int blur_grid_level(float sigma, int levels);

// Whether a record paints the real backdrop (Frost or Glass with no glass under it).
bool reads_backdrop(const Quad& quad);

// The pixels a record may paint in a width × height view: its node and a pixel around it (a
// shadow: as far as it reaches around its offset shape), within its clip; empty when it paints
// nothing (opacity 0, or clipped away).
PixelBox painted_box(const Quad& quad, int width, int height);

// The quads' region in a width × height view; none when nothing would show (no quads, all at
// opacity 0, or all clipped away).
std::optional<GlassRegion> glass_region(std::span<const Quad> quads, int width, int height);

// The box at pyramid level `level` covering `box`, with `margin` texels more on each side,
// within the level's size.
PixelBox at_level(const PixelBox& box, int level, int width, int height, int margin);

} // namespace velmor_client::glass::paint
