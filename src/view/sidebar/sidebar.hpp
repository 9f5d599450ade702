#pragma once
// The sidebar's three regions, built whole from the state and the ledger on each rebuild.
#include "app/state.hpp"
#include "view/spawn.hpp"
#include "wire/date_time.hpp"

#include <string>

namespace velmor_client::view {

// The organization's avatar and name, and how the link is doing; "Update to …" when announced.
void build_sidebar_head(const Spawner& at, const app::AppState& state);
// TEAMS (each person with their agents, "New agent" for one's own), then GROUPS.
void build_sidebar_list(const Spawner& at, const app::AppState& state, wire::DateTime now);
// The signed-in person, "Runners" where this copy hosts agents, "Sign out".
void build_sidebar_foot(const Spawner& at, const app::AppState& state);

// The link's state line under the organization's name, with its tone: "live" (with the slug when
// it is not the name in other letter case), "connecting…" or "reconnecting…".
struct LinkLine {
    std::string text;
    std::uint8_t tone = 0; // a status kind of the theme
    bool operator==(const LinkLine&) const = default;
};
LinkLine link_line(const app::AppState& state, const std::string& title);

} // namespace velmor_client::view
