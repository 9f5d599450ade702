#pragma once
// The plain nodes the panels arrange their pieces in: rows and columns.
#include "view/spawn.hpp"

namespace velmor_client::view {

// A row whose children are centred across, `gap` px apart.
engine::Entity centred_row(const Spawner& at, float gap);
// A column with `gap` px between its children.
engine::Entity column(const Spawner& at, float gap);
// A column that takes the remaining width of its row (from a zero basis), `gap` px between lines.
engine::Entity growing_column(const Spawner& at, float gap);
// An empty node that takes the remaining width of its row.
engine::Entity spacer(const Spawner& at);

} // namespace velmor_client::view
