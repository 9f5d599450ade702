#pragma once
// The settings of one runner hosted on this computer, drawn from the description the hosting
// worker made of its settings file: each option with its control, then each agent's folder.
#include "app/state.hpp"
#include "hosting/messages.hpp"
#include "view/spawn.hpp"

namespace velmor_client::view {

void build_runner_options_panel(const Spawner& panel, const hosting::SlotView& view, const app::AppState& state);

} // namespace velmor_client::view
