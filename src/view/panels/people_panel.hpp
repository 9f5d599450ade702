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

// The sentence about the last invite's outcome.
std::string invited_text(const app::Invited& invited);

// "as an admin · open until 3 Mar", the date in the local zone.
std::string invite_line(const wire::Invite& invite);

} // namespace velmor_client::view
