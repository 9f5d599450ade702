#pragma once
// The card panel: the alert dialog's content as a drawer at the window's right edge.
#include "glass/alert/dialog.hpp"

namespace velmor_client::glass::card {

// Slides in from 400 px to the right, 400 wide (at most 90 % of the window), full height, round
// on its left side only.
alert::Preset drawer_preset();

std::vector<engine::Scene> card_panel(const alert::DialogSpec& spec);

} // namespace velmor_client::glass::card
