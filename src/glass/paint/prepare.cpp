#include "glass/paint/prepare.hpp"

namespace velmor_client::glass::paint {

const ViewQuads* PreparedFrame::find(std::uint64_t view) const {
    for (const View& v : views)
        if (v.view == view) return &v.quads;
    return nullptr;
}

void prepare_frame(std::span<const ViewList> lists, PreparedFrame& into) {
    into.all.clear();
    into.views.clear();
    for (const ViewList& list : lists) {
        if (list.quads.empty()) continue;
        auto region = glass_region(list.quads, list.width, list.height);
        if (!region) continue;
        const std::size_t first = into.all.size();
        into.all.insert(into.all.end(), list.quads.begin(), list.quads.end());
        into.views.push_back({list.view, ViewQuads{first, into.all.size(), std::move(*region)}});
    }
}

}  // namespace velmor_client::glass::paint
