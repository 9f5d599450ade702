#include "glass/paint/layer_cache.hpp"

#include "glass/paint/layer_program.hpp"

#include <algorithm>

namespace velmor_client::glass::paint {

namespace {

// Where a backdrop record may paint: its node and the pixel around it, within its clip.
struct Box {
    float min_x, min_y, max_x, max_y;
    bool meets(const Box& o) const { return min_x < o.max_x && o.min_x < max_x && min_y < o.max_y && o.min_y < max_y; }
};

bool is_backdrop_record(const Quad& quad) {
    const auto program = program_for(quad);
    return program && program->reads_backdrop();
}

} // namespace

bool backdrops_apart(std::span<const Quad> quads) {
    std::vector<Box> boxes;
    for (const Quad& q : quads) {
        if (!is_backdrop_record(q)) continue;
        const Box box{std::max(q.rect.x - q.rect.z - 1, q.clip.x), std::max(q.rect.y - q.rect.w - 1, q.clip.y),
                      std::min(q.rect.x + q.rect.z + 1, q.clip.z), std::min(q.rect.y + q.rect.w + 1, q.clip.w)};
        if (!(box.min_x < box.max_x && box.min_y < box.max_y)) continue;
        if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.meets(box); })) return false;
        boxes.push_back(box);
    }
    return true;
}

CacheUse LayerCacheState::next(std::span<const Quad> quads, const PixelBox& drawn, int width, int height) {
    const bool same = width == width_ && height == height_ && drawn == drawn_ &&
                      std::equal(quads.begin(), quads.end(), seen_.begin(), seen_.end());
    if (!same) {
        seen_.assign(quads.begin(), quads.end());
        drawn_ = drawn;
        width_ = width;
        height_ = height;
        built_ = false;
        return CacheUse::Paint;
    }
    if (built_) return CacheUse::Reuse;
    if (!backdrops_apart(quads)) return CacheUse::Paint;
    built_ = true;
    return CacheUse::Build;
}

} // namespace velmor_client::glass::paint
