/*
 * Decides frame by frame whether a view's layers are painted straight or served from a cache, and
 * which box of the cache to fill again. LayerCacheState::next compares the records with those of
 * the last call, asks backdrops_apart whether a cache can hold them, and uses changed_pixels to
 * size a partial refill. It only returns the decision: the caller must carry out each step,
 * because the next call assumes that it was done.
 */
#include "glass/paint/layer_cache.hpp"

#include "glass/paint/layer_program.hpp"

#include <algorithm>
#include <cstdint>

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
        // rect holds a centre and half extents. Growing each box by a pixel makes close neighbours
        // meet: nodes over x 10 to 20 and 21 to 30 become 9 to 21 and 20 to 31.
        const Box box{std::max(q.rect.x - q.rect.z - 1, q.clip.x), std::max(q.rect.y - q.rect.w - 1, q.clip.y),
                      std::min(q.rect.x + q.rect.z + 1, q.clip.z), std::min(q.rect.y + q.rect.w + 1, q.clip.w)};
        if (!(box.min_x < box.max_x && box.min_y < box.max_y)) continue;
        if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.meets(box); })) return false;
        boxes.push_back(box);
    }
    return true;
}

PixelBox changed_pixels(std::span<const Quad> before, std::span<const Quad> now, int width, int height) {
    PixelBox changed;
    // Grows one bounding box, so two small changes far apart also take in everything between them.
    const auto add = [&](const Quad& quad) {
        const PixelBox box = painted_box(quad, width, height);
        if (box.empty()) return;
        changed = changed.empty() ? box
                                  : PixelBox{std::min(changed.min_x, box.min_x), std::min(changed.min_y, box.min_y),
                                             std::max(changed.max_x, box.max_x), std::max(changed.max_y, box.max_y)};
    };
    // Pixels outside the box are painted by records that are the same in both lists, in the same
    // order.
    if (before.size() == now.size()) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(before[i] == now[i])) {
                add(before[i]);
                add(now[i]);
            }
        return changed;
    }
    const std::size_t shorter = std::min(before.size(), now.size());
    std::size_t head = 0, tail = 0;
    while (head < shorter && before[head] == now[head]) ++head;
    while (tail < shorter - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    // Only the middle differs: from A B C to A C, head and tail are both 1 and B alone is added.
    // The tail stops at shorter - head so that no record is matched from both ends.
    for (std::size_t i = head; i < before.size() - tail; ++i) add(before[i]);
    for (std::size_t i = head; i < now.size() - tail; ++i) add(now[i]);
    return changed;
}

// For steady records that keep apart, successive calls give Paint, Build, then Reuse. Records that
// overlap give Paint every time.
CacheStep LayerCacheState::next(std::span<const Quad> quads, const PixelBox& drawn, int width, int height) {
    const bool same_view = width == width_ && height == height_ && drawn == drawn_;
    const bool same = same_view && std::equal(quads.begin(), quads.end(), seen_.begin(), seen_.end());
    if (same) {
        if (built_) return {CacheUse::Reuse, {}};
        if (!backdrops_apart(quads)) return {CacheUse::Paint, {}};
        built_ = true;
        return {CacheUse::Build, {}};
    }
    CacheStep step{CacheUse::Paint, {}};
    // Checked again because a record that moved may now overlap another. changed_pixels needs the
    // old seen_, so this comes before the assignment below.
    if (same_view && built_ && backdrops_apart(quads)) {
        const PixelBox changed = changed_pixels(seen_, quads, width, height);
        const PixelBox mend{std::max(changed.min_x, drawn.min_x), std::max(changed.min_y, drawn.min_y),
                            std::min(changed.max_x, drawn.max_x), std::min(changed.max_y, drawn.max_y)};
        // Beyond half the cache, filling it again costs about what painting straight does, and
        // the cover on top.
        const auto area = [](const PixelBox& b) { return std::int64_t(b.max_x - b.min_x) * (b.max_y - b.min_y); };
        // An empty box means that the change paints nothing inside drawn, so the cache still
        // holds. For a drawn box of 100 by 100, a 100 by 50 change is mended and a 100 by 51 one
        // is painted straight.
        if (mend.empty()) step = {CacheUse::Reuse, {}};
        else if (2 * area(mend) <= area(drawn)) step = {CacheUse::Mend, mend};
    }
    seen_.assign(quads.begin(), quads.end());
    drawn_ = drawn;
    width_ = width;
    height_ = height;
    // After Paint the cache is out of date, so it has to be built anew once the records settle.
    built_ = step.use != CacheUse::Paint;
    return step;
}

} // namespace velmor_client::glass::paint
