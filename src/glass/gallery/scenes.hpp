#pragma once
// The gallery's own helper scenes: texts with margins of their own, and the rows of actions under
// a dialog or a drawer.
#include "glass/gallery/samples.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <vector>

namespace velmor_client::glass::gallery {

// The words with a margin.
engine::Scene resolve_text_box(Words words, engine::ui::Edges margin);

// A row of actions `gap` px apart, pushed to the end of the row.
engine::Scene resolve_end_action_row(float gap, std::vector<engine::Scene> children);
// A row of actions `gap` px apart, from the start of the row.
engine::Scene resolve_action_row(float gap, std::vector<engine::Scene> children);

} // namespace velmor_client::glass::gallery
