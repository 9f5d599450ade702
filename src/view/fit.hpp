#pragma once
// The window grid follows the window: the insets of the window's own furniture, the wide and the
// narrow layout, what is shown by what is open, the part of the window the town stays clear of,
// the composer's growth and the timeline's pinned end.
#include "town/clear.hpp"

#include <engine/ecs/world.hpp>

#include <optional>

namespace velmor_client::view {

inline constexpr float NARROW_BELOW = 760;
// A sheet this far below the top inset leaves room for the town above it.
inline constexpr float SHEET_ROOM = 150;

void lay_out_regions(engine::World& world);
void fit_to_window(engine::World& world);
void fit_field_lines(engine::World& world);
void scroll_regions(engine::World& world);

// The composer's lines for a layout of `line_count` lines (1 to 6; 1 while the layout is stale).
float composer_lines(std::size_t line_count, bool stale);

// The timeline's bookkeeping after one look at its scroll offset: the offset to write, if any.
struct ScrollBook {
    bool pinned = true;
    float anchor = 0;
    float last_offset = 0;
    float from_end = 0;
};
std::optional<float> follow_scroll(ScrollBook& book, float offset, float maximum);

} // namespace velmor_client::view
