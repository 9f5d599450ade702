#include "glass/paint/half_frost.hpp"

#include "glass/paint/layer_program.hpp"

#include <cmath>
#include <optional>

namespace velmor_client::glass::paint {

namespace {

int floor_even(int v) { return v >= 0 ? v / 2 * 2 : -((-v + 1) / 2 * 2); }

// The texels a filtered read at the centres of view pixels [from, to) (one axis) reads.
std::pair<int, int> read_span(int origin, int from, int to) {
    // A pixel centre c falls on texel coordinate (c − origin) / 2 and is read from the texels
    // around it, both with a share (the centre is never on a texel's own centre).
    const auto first = [&](int pixel) { return int(std::floor((float(pixel - origin) + 0.5f) / 2.0f - 0.5f)); };
    return {first(from), first(to - 1) + 2};
}

bool meets(const PixelBox& a, const PixelBox& b) {
    return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

// Whether two Frost records put the same colours on the grid wherever they both would: the same
// blurred backdrop, filter and share of it left by the tint (whose own share is in the cache).
bool same_on_grid(const Quad& a, const Quad& b) {
    return a.p.y == b.p.y && a.p.z == b.p.z && a.p.w == b.p.w && a.color.a == b.color.a;
}

} // namespace

HalfGrid half_grid(const PixelBox& drawn, int view_height) {
    HalfGrid grid;
    // The box's first pixel is read from the texel centred at or before its left corner.
    grid.origin_x = floor_even(drawn.min_x) - 1;
    grid.origin_y = floor_even(view_height - drawn.max_y) - 1;
    const PixelBox read = texels_read(grid, drawn, view_height);
    grid.width = read.max_x;
    grid.height = read.max_y;
    return grid;
}

PixelBox texels_read(const HalfGrid& grid, const PixelBox& pixels, int view_height) {
    if (pixels.empty()) return {};
    const auto [min_x, max_x] = read_span(grid.origin_x, pixels.min_x, pixels.max_x);
    const auto [min_y, max_y] = read_span(grid.origin_y, view_height - pixels.max_y, view_height - pixels.min_y);
    return {min_x, min_y, max_x, max_y};
}

std::vector<PixelBox> half_frost_texels(std::span<const Quad> quads, const GlassRegion& region, int width,
                                        int height) {
    const HalfGrid grid = half_grid(region.drawn, height);
    // Every backdrop record's texels; the Frost among them on the grid until shown otherwise.
    std::vector<PixelBox> reads(quads.size());
    std::vector<bool> half(quads.size(), false);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        if (!reads_backdrop(q)) continue;
        reads[i] = texels_read(grid, painted_box(q, width, height), height);
        const BlurGroup* blur = region.blur_of(q);
        half[i] = !reads[i].empty() && program_for(q) == LayerProgram{Kind::Frost} && blur && blur->level >= 2;
    }
    // A record taken off the grid leaves its texels to be read as nothing, so its neighbours on the
    // grid are looked at again.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (!half[i]) continue;
            for (std::size_t j = 0; j < quads.size(); ++j) {
                if (j == i || reads[j].empty() || !meets(reads[i], reads[j])) continue;
                if (half[j] && same_on_grid(quads[i], quads[j])) continue;
                half[i] = false;
                changed = true;
                break;
            }
        }
    }
    std::vector<PixelBox> texels(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i)
        if (half[i]) texels[i] = reads[i];
    return texels;
}

} // namespace velmor_client::glass::paint
