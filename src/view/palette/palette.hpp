#pragma once
// The go-to palette: a field, the list of what its text names, and the keys that work it.
#include "app/lists.hpp"
#include "view/spawn.hpp"

#include <engine/ecs/world.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace velmor_client::view {

// The palette's field, its (empty) result list and the key hints, into the panel's sheet.
void build_goto_panel(const Spawner& sheet);

// What the result list was last drawn for.
struct PaletteMemory {
    bool drawn = false;
    std::string query;
    engine::Entity region;
    std::uint64_t selected = 0;
    bool dark = false;
};

// While the palette is open: focuses its field when the panel is new, starts a new query at the
// first row, and redraws the result list when the query, the selection or the look changed.
void search_names(engine::World& world, PaletteMemory& memory);

// The result list for these entries, the `selected` one lit; a line of its own when none.
void fill_results(const Spawner& at, const ledger::Ledger& ledger, const std::vector<app::PaletteEntry>& entries,
                  std::uint64_t selected);

} // namespace velmor_client::view
