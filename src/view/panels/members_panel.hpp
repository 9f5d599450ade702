#pragma once
// The members panel of a group: who is in it, with Remove (or Leave for oneself), and the people
// and agents that can be added.
#include "app/state.hpp"
#include "view/spawn.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::view {

void build_members_panel(const Spawner& sheet, const app::AppState& state, const wire::Uuid& conversation);

} // namespace velmor_client::view
