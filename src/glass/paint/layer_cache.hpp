#pragma once
// When a view's layers may be kept from frame to frame. The picture the layers leave is the
// backdrop's and the records' sum in which only the backdrop records' colours follow the backdrop
// (Frost and Glass over the real backdrop); the rest stays while the records do. So a view whose
// records stayed as they were lays a kept picture of the rest over the backdrop and paints only
// the backdrop records' colours on top, which is most of the layers' work saved while only the
// scene behind moves.
#include "glass/paint/quad.hpp"
#include "glass/paint/region.hpp"

#include <span>
#include <vector>

namespace velmor_client::glass::paint {

// Whether no pixel lies under two backdrop records: the cache keeps one share of backdrop colour
// per pixel.
bool backdrops_apart(std::span<const Quad> quads);

// What the layers pass does with a view's cache this frame.
enum class CacheUse {
    Paint, // paint the records straight onto the picture, as without a cache
    Build, // fill the cache from the records, then lay it over the picture
    Reuse, // lay the cache over the picture
    Mend,  // fill the cache again within a box (see CacheStep), then lay it over the picture
};

struct CacheStep {
    CacheUse use = CacheUse::Paint;
    // Mend: the pixels the records that changed paint or painted; the rest of the cache holds what
    // the records now paint there.
    PixelBox mend;
    friend bool operator==(const CacheStep&, const CacheStep&) = default;
};

// Where the records `now` paint otherwise than `before` did, within a width × height view: the
// pixels of the records that differ, as they were and as they are, where the lists differ index by
// index (a record that changed) or between their common head and tail (records added or taken
// away). Empty when the lists are the same.
PixelBox changed_pixels(std::span<const Quad> before, std::span<const Quad> now, int width, int height);

// A view's records as last seen and whether its cache holds them.
class LayerCacheState {
public:
    // Records seen unchanged a second time fill the cache, which serves while they stay. Records
    // that changed since the last frame are painted straight (they are likely to change again, as
    // while scrolling or fading: a cache built then would be thrown away), unless a cache is built
    // and they change only a small part of it (a row's hover fading, a button pressed): that part
    // is filled again.
    CacheStep next(std::span<const Quad> quads, const PixelBox& drawn, int width, int height);
    // The cache no longer holds what it was built from (its textures were lost).
    void forget() { built_ = false; }

private:
    std::vector<Quad> seen_;
    PixelBox drawn_;
    int width_ = 0, height_ = 0;
    bool built_ = false;
};

} // namespace velmor_client::glass::paint
