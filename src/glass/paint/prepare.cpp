/*
 * Joins the views' records into one list and notes which stretch of it belongs to which view, for
 * lookup by view id while drawing.
 */
#include "glass/paint/prepare.hpp"

#include <algorithm>

namespace velmor_client::glass::paint {

std::optional<PreparedFrame::Range> PreparedFrame::find(std::uint64_t view) const {
    for (const auto& [id, range] : views)
        if (id == view) return range;
    return std::nullopt;
}

void prepare_frame(std::span<const ViewList> lists, PreparedFrame& into) {
    into.all.clear();
    into.views.clear();
    for (const ViewList& list : lists) {
        const bool shows = std::any_of(list.quads.begin(), list.quads.end(), [](const Quad& q) { return q.q.w > 0; });
        if (!shows) continue;
        // Indexes stay valid when the list reallocates, unlike pointers: lists of 3 and 2 records
        // give {0, 3} and {3, 5}.
        const std::size_t first = into.all.size();
        into.all.insert(into.all.end(), list.quads.begin(), list.quads.end());
        into.views.push_back({list.view, {first, into.all.size()}});
    }
}

} // namespace velmor_client::glass::paint
