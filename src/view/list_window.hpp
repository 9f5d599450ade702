#pragma once
// A long list as a window over its entries: only the entries in view, and a margin above and
// below, exist as nodes; spacers stand for the others, so that an organization of ten thousand
// people costs a screenful of rows (each rebuild, and each layout, which walks every node). The
// sidebar's list scrolls itself; a panel's lists may be scrolled by the sheet around them.
#include <engine/ecs/world.hpp>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmor_client::view {

// On the list node: which entries exist as nodes, where they lie in the list, and the heights
// entries had when they were last on screen.
struct ListWindow {
    float top = 0;      // logical px from the list's top to the first entry built
    float bottom = 0;   // … to the end of the last one built
    bool above = false; // entries before the first built one exist
    bool below = false; // … after the last built one
    std::vector<std::pair<std::uint64_t, engine::Entity>> shown; // entry key and its node
    std::unordered_map<std::uint64_t, float> heights;            // measured, by entry key
    bool operator==(const ListWindow&) const = default;
};

// How far beyond the visible part entries are built, in logical px.
inline constexpr float LIST_MARGIN = 600;

// The part of a list in view, in logical px from the list's top.
struct Seen {
    float from = 0, to = 0;
};

// The entries to build for what is seen: `heights` are the entries' heights, each with the gap
// after it; `total` is the list's whole height.
struct EntryRange {
    std::size_t first = 0, last = 0; // last inclusive; first == count when nothing is built
    float above = 0;                 // the height of the entries before the first
    float total = 0;
    bool any_above = false, any_below = false;
};
EntryRange entry_range(const std::vector<float>& heights, Seen seen);

// Notes the laid-out heights of the entries built.
void note_heights(engine::World& world, ListWindow& window);
// Whether the entries built no longer cover `seen` with some slack to spare.
bool window_short(const ListWindow& window, Seen seen);

// The sidebar's list, which scrolls itself: notes the heights of the entries on screen, and says
// whether the list was scrolled so far that the built entries no longer cover what is visible.
bool list_window_moved(engine::World& world, engine::Entity region);

} // namespace velmor_client::view
