#pragma once
// The headless widgets' pointer handling; private to engine_ui.
#include <engine/ui/interact.hpp>

namespace engine::ui::detail {

// The nearest node, the target itself or an ancestor, with a clickable behaviour (button,
// checkbox, radio button, slider); none when there is none.
NodeId widget_of(const UiTree& tree, NodeId target);

void slider_press(UiTree& tree, NodeId slider, glm::vec2 point);
void slider_drag_to(UiTree& tree, NodeId slider, glm::vec2 point);
// Steps a focused slider by key; false when the key is not one of its keys.
bool slider_key(UiTree& tree, NodeId slider, const KeyInput& key);

} // namespace engine::ui::detail
