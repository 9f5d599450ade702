#pragma once
// Once per frame, before any view draws: every view's records in one list (one buffer write for
// all views), and for each view with something to show, its range and region.
#include "glass/paint/passes.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace velmor_client::glass::paint {

// A view's records, as gathered for its camera.
struct ViewList {
    std::uint64_t view = 0;
    std::span<const Quad> quads;
    int width = 0, height = 0;  // the view's target, physical px
};

struct PreparedFrame {
    std::vector<Quad> all;
    struct View {
        std::uint64_t view = 0;
        ViewQuads quads;
    };
    std::vector<View> views;  // only views with something to show

    const ViewQuads* find(std::uint64_t view) const;
};

// Views with no records, or whose records show nothing (all at opacity 0, or clipped away), get
// no range: their passes are skipped and their pictures left as drawn. `into` keeps its
// allocations from frame to frame.
void prepare_frame(std::span<const ViewList> lists, PreparedFrame& into);

}  // namespace velmor_client::glass::paint
