#pragma once
// The new group panel: a name and the people and agents to put in the group.
#include "app/state.hpp"
#include "view/spawn.hpp"

namespace velmor_client::view {

void build_new_group_panel(const Spawner& sheet, const app::AppState& state);

// One person's or agent's pill in the list to choose from.
void join_plate(const Spawner& list, const wire::Actor& actor);

} // namespace velmor_client::view
