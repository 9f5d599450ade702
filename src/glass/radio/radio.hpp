#pragma once
// Radio groups: a column that is the UI layer's radio group, holding option rows, each the UI
// layer's radio button; choosing one clears the others, so exactly one is checked once chosen.
#include "glass/radio/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass {

// The dot and the texts beside it, as a child list: the dot (22 × 22 px, 1.27 px from the top, a
// circle, the `radio::Dot` part, ignored by picking), then `value_label` of the title and caption.
std::vector<engine::Scene> resolve_radio_dot_scene(std::string title, std::string caption);

} // namespace velmor_client::glass

namespace velmor_client::glass::radio {

inline constexpr float DOT = 22;
inline constexpr float ROW_GAP = 9.6f;
inline constexpr float GROUP_GAP = 11.52f; // between the options

struct RadioRow {
    std::string title;
    std::string caption;
};

// One option: 9.6 px between the dot and the texts, items at the start, the UI layer's radio
// button and the hover flag. Not a tab stop: the group is.
engine::Scene radio_row(RadioRow row);

// The group: a column (11.52 px between rows, 2 px margin left and right), the UI layer's radio
// group, tab index 0, and the arrow keys moving the choice to the next or previous option that is
// not disabled.
engine::Scene radio_group(std::vector<engine::Scene> options);

// The arrow keys on a focused group: Down and Right choose the next enabled option after the
// checked one, Up and Left the previous, wrapping; with none checked, the first or the last.
void step_choice(engine::World& world, engine::On<engine::ui::KeyEvent>& key);

} // namespace velmor_client::glass::radio
