#pragma once
// Checkbox rows: a tick box and its texts, the whole row being the UI layer's checkbox, so a
// press anywhere on it checks or unchecks it and the tick follows the row's state.
#include "glass/checkbox/look.hpp"

#include <engine/ecs/scene.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass {

// The box and the texts beside it, as a child list: the box (22 × 22 px, 1.27 px from the top,
// corners 6.4 px, content centred, the `checkbox::Tick` part, ignored by picking) holding the
// "check" glyph at 11 px, then `value_label` of the title and caption in the current palette.
std::vector<engine::Scene> resolve_tick_box_scene(std::string title, std::string caption);

} // namespace velmor_client::glass

namespace velmor_client::glass::checkbox {

inline constexpr float BOX = 22;
inline constexpr float BOX_TOP = 1.27f;
inline constexpr float ROW_GAP = 9.6f; // between the box and the texts

struct CheckRow {
    std::string title;
    std::string caption; // empty: no caption line
};

// The row: 9.6 px between the box and the texts, items at the start, the UI layer's checkbox, the
// hover flag and tab index 0; its children those of `resolve_tick_box_scene`.
engine::Scene checkbox_row(CheckRow row);

} // namespace velmor_client::glass::checkbox
