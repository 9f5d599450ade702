/*
 * Chooses which entries of a long list to build and tells when that choice has gone stale.
 * entry_range lays the heights end to end and picks those near the visible part; window_short
 * later compares the edges of what was built with the current view. list_window_moved joins these
 * steps for a list that scrolls itself, and measures before it judges.
 */
#include "view/list_window.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;

EntryRange entry_range(const std::vector<float>& heights, Seen seen) {
    EntryRange range;
    range.first = heights.size();
    const float from = seen.from - LIST_MARGIN, to = seen.to + LIST_MARGIN;
    float y = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // An entry counts as soon as a part of it reaches into the widened view. With 100 entries
        // of 40 px and 1000 to 1500 seen, the bounds are 400 and 2100, so entries 10 to 52 are
        // built and `above` is 400.
        if (y + heights[i] > from && y < to) {
            if (range.first == heights.size()) {
                range.first = i;
                range.above = y;
            }
            range.last = i;
        }
        y += heights[i];
    }
    range.total = y;
    range.any_above = range.first > 0 && range.first < heights.size();
    range.any_below = range.first < heights.size() ? range.last + 1 < heights.size() : !heights.empty();
    if (range.first == heights.size()) range.above = y;
    return range;
}

void note_heights(engine::World& world, ListWindow& window) {
    for (const auto& [key, entry] : window.shown)
        if (const Node* shown = node_of(world, entry); shown && shown->computed.size.y > 0)
            window.heights[key] = shown->computed.size.y * shown->computed.inverse_scale_factor;
}

bool window_short(const ListWindow& window, Seen seen) {
    if (!window.above && !window.below) return false;
    // A third of the margin is slack, so that small scrolls build nothing.
    const float slack = LIST_MARGIN / 3;
    // Only a side with unbuilt entries can run short: with more below and `bottom` at 2100, that
    // happens once seen.to passes 1900.
    return (window.above && seen.from - window.top < slack) || (window.below && seen.to > window.bottom - slack);
}

bool list_window_moved(engine::World& world, engine::Entity region) {
    ListWindow* window = world.get_mut<ListWindow>(region);
    const Node* node = node_of(world, region);
    if (!window || !node) return false;
    note_heights(world, *window);
    const auto* scroll = world.get<ScrollPosition>(region);
    const float offset = scroll ? scroll->offset.y : 0;
    const float visible = node->computed.size.y * node->computed.inverse_scale_factor;
    return window_short(*window, Seen{offset, offset + visible});
}

} // namespace velmor_client::view
