#pragma once
// The members panel of a group: who is in it, with Remove (or Leave for oneself), and the people
// and agents that can be added.
#include "app/state.hpp"
#include "view/spawn.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::view {

void build_members_panel(const Spawner& sheet, const app::AppState& state, const wire::Uuid& conversation);

// A member's row, with "Leave" for oneself and "Remove" for the others.
void member_row(const Spawner& list, const wire::Actor& member, bool is_me);
// The pill of someone who can be added.
void add_plate(const Spawner& list, const wire::Actor& actor);

} // namespace velmor_client::view
