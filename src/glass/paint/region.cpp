/*
 * Works out how little of a view the glass passes can touch. Each record's painted rectangle is
 * found in float pixels and united with the others; records over the real backdrop are also
 * grouped by blur deviation, and the pyramid levels a deviation mixes decide how far around a
 * group pixels must be right. Rectangles are rounded outwards and clamped to the view only at the
 * end, so reach is measured from unclamped edges.
 */
#include "glass/paint/region.hpp"

#include "glass/paint/layer_program.hpp"

#include <engine/render/texture_cache.hpp>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace velmor_client::glass::paint {

namespace {

struct Span {
    float min_x, min_y, max_x, max_y;
    bool empty() const { return !(min_x < max_x && min_y < max_y); }
};

Span unite(const Span& a, const Span& b) {
    return {std::min(a.min_x, b.min_x), std::min(a.min_y, b.min_y), std::max(a.max_x, b.max_x),
            std::max(a.max_y, b.max_y)};
}

Span grow(const Span& s, float by) { return {s.min_x - by, s.min_y - by, s.max_x + by, s.max_y + by}; }

// A span wholly outside the view clamps to a box with equal edges, which counts as empty.
PixelBox pixels(const Span& s, int width, int height) {
    return {std::clamp(static_cast<int>(std::floor(s.min_x)), 0, width),
            std::clamp(static_cast<int>(std::floor(s.min_y)), 0, height),
            std::clamp(static_cast<int>(std::ceil(s.max_x)), 0, width),
            std::clamp(static_cast<int>(std::ceil(s.max_y)), 0, height)};
}

// Where a record may paint, in view pixels; none at opacity 0.
std::optional<Span> painted_span(const Quad& quad) {
    if (!(quad.q.w > 0)) return std::nullopt;
    // A shadow's margin covers its offset on both sides, three deviations (1.5 × blur) and any
    // positive spread: offset (0, 4), blur 20 and spread 2 give 33 px across and 37 px down.
    glm::vec2 margin{1, 1};
    if (kind_of(quad) == Kind::Shadow)
        margin = glm::abs(glm::vec2(quad.p.y, quad.p.z)) + quad.p.w * 1.5f + std::max(quad.q.x, 0.0f) + 1.0f;
    const Span span{std::max(quad.rect.x - quad.rect.z - margin.x, quad.clip.x),
                    std::max(quad.rect.y - quad.rect.w - margin.y, quad.clip.y),
                    std::min(quad.rect.x + quad.rect.z + margin.x, quad.clip.z),
                    std::min(quad.rect.y + quad.rect.w + margin.y, quad.clip.w)};
    if (span.empty()) return std::nullopt;
    return span;
}

// The variance a level shows when the shader reads it smoothly.
float spread_of(int level) { return level == 0 ? 0.0f : std::pow(4.0f, float(level)) * (7.0f / 12.0f) - 0.25f; }

} // namespace

PixelBox painted_box(const Quad& quad, int width, int height) {
    const auto span = painted_span(quad);
    return span ? pixels(*span, width, height) : PixelBox{};
}

int pyramid_levels(int width, int height) { return engine::mip_levels_for(width, height, 8); }

LevelMix level_mix(float sigma, int levels) {
    const float want = sigma * sigma;
    // A pyramid of one level (a view one pixel thin) has nothing coarser to mix in.
    if (!(want > 0) || levels < 2) return {};
    const int top = levels - 1;
    int l = 0;
    // Stops below the top level so that l + 1 always exists. Deviation 4 with 8 levels wants
    // variance 16; levels 2 and 3 show about 9.08 and 37.08, so l is 2 and the coarser share about
    // 0.25.
    for (int i = 1; i < top; ++i)
        if (spread_of(i) <= want) l = i;
    const float share = std::clamp((want - spread_of(l)) / (spread_of(l + 1) - spread_of(l)), 0.0f, 1.0f);
    // Reached only when l + 1 is the top level, since otherwise the loop would have moved on.
    if (share >= 1) return {l + 1, l + 1, 0};
    return {l, l + 1, share};
}

int level_read(float sigma, int levels) { return level_mix(sigma, levels).coarser; }

// Deviation 4 reads up to level 3, so its grid is level 1, half the view's size.
int blur_grid_level(float sigma, int levels) { return std::max(level_read(sigma, levels) - 2, 0); }

bool reads_backdrop(const Quad& quad) {
    const auto program = program_for(quad);
    return program && program->reads_backdrop();
}

const BlurGroup* GlassRegion::blur_of(const Quad& quad) const {
    if (!reads_backdrop(quad)) return nullptr;
    // Exact float comparison works because glass_region copies the group's sigma unchanged from
    // the record. The pointer is into blurs, so it lasts only while that list is unchanged.
    for (const BlurGroup& group : blurs)
        if (group.sigma == quad.p.y) return &group;
    return nullptr;
}

std::optional<GlassRegion> glass_region(std::span<const Quad> quads, int width, int height) {
    const int levels = pyramid_levels(width, height);
    bool any = false;
    Span drawn{};
    struct Group {
        float sigma;
        Span reads;
    };
    std::vector<Group> groups;
    for (const Quad& quad : quads) {
        const auto painted = painted_span(quad);
        if (!painted) continue;
        const Span& span = *painted;
        // The first span replaces the zeroed one; uniting with that would stretch the region to
        // the view's corner.
        drawn = any ? unite(drawn, span) : span;
        any = true;
        if (!reads_backdrop(quad)) continue;
        // Bent glass reads up to its bend (stretched by dispersion) beyond its own pixels.
        Span reads = span;
        // Refraction 0.2 on a half size of 100 × 50 without dispersion reads 0.2 × 50 × 0.48 + 1 =
        // 5.8 px further out.
        if (quad.optics.x > 0)
            reads = grow(span, quad.optics.x * std::min(quad.rect.z, quad.rect.w) * 0.48f *
                                       (1.0f + std::abs(quad.optics.y) * 7.5f) +
                                   1.0f);
        const auto same =
            std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.sigma == quad.p.y; });
        if (same == groups.end()) groups.push_back({quad.p.y, reads});
        else same->reads = unite(same->reads, reads);
    }
    if (!any) return std::nullopt;
    GlassRegion region;
    region.drawn = pixels(drawn, width, height);
    // Spans that are not empty can still lie off the view, which shows only after clamping.
    if (region.drawn.empty()) return std::nullopt;
    Span read = drawn;
    for (const Group& g : groups) {
        BlurGroup group{g.sigma, blur_grid_level(g.sigma, levels), pixels(g.reads, width, height)};
        const int top = level_read(g.sigma, levels);
        region.top_level = std::max(region.top_level, top);
        // Building level l reads up to 2^(l+1) − 2 px around it, reading it smoothly 2 × 2^l more,
        // and the grid is read a texel beyond what its quads cover.
        const float reach = 4.0f * float(1 << top) + 2.0f * float(1 << group.level) + 2.0f;
        // For deviation 4 the reach is 4 × 8 + 2 × 2 + 2 = 38 px on each side.
        read = unite(read, grow(g.reads, reach));
        region.blurs.push_back(group);
    }
    region.read = pixels(read, width, height);
    return region;
}

PixelBox at_level(const PixelBox& box, int level, int width, int height, int margin) {
    const int w = std::max(1, width >> level), h = std::max(1, height >> level);
    const int step = 1 << level;
    // Integer division rounds towards zero, so negative values need their own branch to round
    // down: at step 4, -3 gives -1.
    const auto down = [&](int v) { return v >= 0 ? v / step : -((-v + step - 1) / step); };
    const auto up = [&](int v) { return (v + step - 1) / step; };
    // Margins go on before the clamp, so the box never leaves the level. At level 2 of a view 100
    // px wide, 5 to 9 becomes 1 to 3, and 0 to 4 with a margin of 1.
    return {std::clamp(down(box.min_x) - margin, 0, w), std::clamp(down(box.min_y) - margin, 0, h),
            std::clamp(up(box.max_x) + margin, 0, w), std::clamp(up(box.max_y) + margin, 0, h)};
}

} // namespace velmor_client::glass::paint
