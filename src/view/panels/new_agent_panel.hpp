#pragma once
// The new agent panel: its handle and name, the runner that hosts it, and what it is for.
#include "app/state.hpp"
#include "view/spawn.hpp"

namespace velmor_client::view {

void build_new_agent_panel(const Spawner& sheet, const app::AppState& state);

} // namespace velmor_client::view
