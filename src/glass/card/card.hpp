#pragma once
// Cards and drawers. A card is any node a screen gives `card::Card` (with `lifts` set when it is
// pressable, beside the UI layer's button and the hover flag) and a glass part; its foot strip
// carries `card::Foot`. Their looks are dress parts. The drawer is the dialog's content on a panel
// that slides in from the window's right edge.
#include "glass/alert/dialog.hpp"
#include "glass/card/look.hpp"

namespace velmor_client::glass::card {

// Slides in from 400 px to the right, full height, round on its left side only.
alert::DialogPreset drawer_preset();

engine::Scene card_panel(alert::DialogSpec spec);

} // namespace velmor_client::glass::card
