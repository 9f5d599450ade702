#pragma once
// The keyboard shortcuts panel: every described shortcut of the table, with its keys.
#include "view/spawn.hpp"

namespace velmor_client::view {

void build_shortcuts_panel(const Spawner& sheet);

} // namespace velmor_client::view
