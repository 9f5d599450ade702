#pragma once
// The timeline's rows, one per entry of the open conversation: day headers and member lines as
// pills, the person's own messages on the right, others' beside their avatar, turns under way.
#include "ledger/ledger.hpp"
#include "view/spawn.hpp"
#include "wire/date_time.hpp"

namespace velmor_client::view {

// Spawns the entry's row as the last child of the parent and returns it.
engine::Entity build_row(const Spawner& at, const ledger::Item& item, const ledger::Ledger& ledger, wire::DateTime now);

} // namespace velmor_client::view
