#pragma once
// The people panel: the organization's members with their roles, removing someone and deleting
// one's own account (each pressed twice), and for an admin inviting by email, the last invite's
// outcome and the open invites.
#include "app/state.hpp"
#include "view/spawn.hpp"

#include <optional>
#include <string>

namespace velmor_client::view {

// `confirming`: the person whose "Remove" (or one's own "Delete account") was pressed once.
void build_people_panel(const Spawner& panel, const app::AppState& state, const std::optional<wire::Uuid>& confirming);

// A person's row (with "Delete account" on one's own, "Remove" on the others' for an admin), and
// an open invite's row.
void person_row(const Spawner& at, const app::AppState& state, const wire::Actor& person);
void invite_row(const Spawner& at, const wire::Invite& invite);

// The sentence about the last invite's outcome.
std::string invited_text(const app::Invited& invited);

// "as an admin · open until 3 Mar", the date in the local zone.
std::string invite_line(const wire::Invite& invite);

} // namespace velmor_client::view
