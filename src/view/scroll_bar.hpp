#pragma once
// A thin bar beside a scrolling part of a panel: its thumb shows how much of the content is seen
// and where, and dragging it (or pressing the track) scrolls. It lies over the right edge of the
// part's holder, which does not scroll, so that it stays put while the content moves.
#include "view/spawn.hpp"

#include <engine/ecs/world.hpp>

namespace velmor_client::view {

// On the bar's track: the node it scrolls.
struct ScrollBar {
    engine::Entity scroller;
    bool operator==(const ScrollBar&) const = default;
};

// Spawns the bar for `scroller` as the last child of `holder` (an ancestor of the scroller that
// is positioned, and does not scroll), with its presses wired to the scroller.
engine::Entity scroll_bar(const Spawner& holder, engine::Entity scroller);

// After the layout: every bar shows while its part has more than it can show, with the thumb's
// length and place following the part's scroll.
void follow_scroll_bars(engine::World& world);

} // namespace velmor_client::view
