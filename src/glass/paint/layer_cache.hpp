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
};

// A view's records as last seen and whether its cache holds them.
class LayerCacheState {
public:
    // Records that changed since the last frame are painted straight (they are likely to change
    // again, as while scrolling or fading: a cache built then would be thrown away); records seen
    // unchanged a second time fill the cache, which serves while they stay.
    CacheUse next(std::span<const Quad> quads, const PixelBox& drawn, int width, int height);
    // The cache no longer holds what it was built from (its textures were lost).
    void forget() { built_ = false; }

private:
    std::vector<Quad> seen_;
    PixelBox drawn_;
    int width_ = 0, height_ = 0;
    bool built_ = false;
};

} // namespace velmor_client::glass::paint
