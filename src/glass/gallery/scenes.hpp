#pragma once
// The gallery's own helper scenes: texts with a line height or margins of their own, and the rows
// of actions under a dialog or a drawer.
#include "glass/scenes/text.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <vector>

namespace velmor_client::glass::gallery {

// The text scene with its line height replaced, in px.
engine::Scene resolve_line_height_text(TextRecord record, float line_height);

// The text scene with a margin and its line height replaced, in px.
engine::Scene resolve_text_box(TextRecord record, engine::ui::Edges margin, float line_height);

// A row of actions `gap` px apart, pushed to the end of the row.
engine::Scene resolve_end_action_row(float gap, std::vector<engine::Scene> children);
// A row of actions `gap` px apart, from the start of the row.
engine::Scene resolve_action_row(float gap, std::vector<engine::Scene> children);

} // namespace velmor_client::glass::gallery
