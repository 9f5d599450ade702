#pragma once
// The sign-in and onboarding panel: the screen of each sign-in step, drawn from the state. Every
// button and every Return in a field is a Tap the shell performs.
#include "app/state.hpp"
#include "app/tap.hpp"
#include "view/spawn.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmor_client::view {

void build_signin_screens(const Spawner& panel, const app::SignInStep& step, const std::optional<std::string>& status,
                          const app::AppState& state);

// The status line: a chip while work is under way (a text ending in "…"), else a red line.
void sign_in_status(const Spawner& panel, const std::optional<std::string>& status);
// "Back" at the left, the optional second quiet button at the right.
void sign_in_back_row(const Spawner& panel, std::optional<std::pair<std::string, app::Tap>> second);

// The line under "Velmor" for a step.
std::string step_line(const app::SignInStep& step);
// The mark of an organization's row: its first letter or digit upper-cased, or "·".
std::string org_glyph(std::string_view name);
// Whether a status reads as work under way.
bool in_progress(std::string_view status);

} // namespace velmor_client::view
