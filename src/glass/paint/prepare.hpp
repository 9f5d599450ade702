#pragma once
// Once per frame, before any view draws: every view's records in one list (one buffer write for
// all views), and the range of each view with something to show.
#include "glass/paint/quad.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmor_client::glass::paint {

// A view's records, as gathered for its camera (the view's id is the camera entity's bits).
struct ViewList {
    std::uint64_t view = 0;
    std::span<const Quad> quads;
};

struct PreparedFrame {
    struct Range {
        std::size_t first = 0, end = 0;
    };
    std::vector<Quad> all;
    std::vector<std::pair<std::uint64_t, Range>> views; // only views with something to show

    std::optional<Range> find(std::uint64_t view) const;
};

// Views with no records, or whose records are all at opacity 0, get no range: their passes are
// skipped and their pictures left as drawn. `into` keeps its allocations from frame to frame.
void prepare_frame(std::span<const ViewList> lists, PreparedFrame& into);

} // namespace velmor_client::glass::paint
