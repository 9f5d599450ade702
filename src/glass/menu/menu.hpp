#pragma once
// Menus: the menu row, and the two popover panels built on the shadow box (a trigger button and a
// lifted glass sheet placed under it, into which the disclosure's other children are seated).
#include "glass/menu/look.hpp"

#include <engine/ecs/scene.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass::menu {

// The row: a pressable glass part that shuts the disclosures above it when activated. `label` is
// its one child.
engine::Scene menu_row_scene(engine::Scene label, bool danger);

// One menu row with its label (weight 500, 16 px, line height 22 px); `danger` gives it the
// danger ink.
engine::Scene menu_item(const std::string& label, bool danger);

// The sheet's measures: minimum width, padding on every side and the gap between rows, logical px.
struct BoxMeasures {
    float width = 0;
    float padding = 0;
    float gap = 0;
};
inline constexpr float BOX_MAX_WIDTH = 352;
inline constexpr float BOX_RADIUS = 28;
inline constexpr float BOX_GAP_TO_TRIGGER = 8;

// The shadow box, two nodes for a disclosure node to hold: the trigger (a glass button with the
// name; activating it flips the disclosure) and the sheet (lifted, beside the disclosure, shown
// while it is open; `open` is its first display).
std::vector<engine::Scene> shadow_box_scene(const std::string& name, bool open, BoxMeasures measures);

// The menu: at least 208 wide, padding 6, rows 1 apart.
std::vector<engine::Scene> menu_panel(const std::string& name, bool open);
// The details panel: at least 304 wide, padding 16, no gap.
std::vector<engine::Scene> details_panel(const std::string& name, bool open);

} // namespace velmor_client::glass::menu
