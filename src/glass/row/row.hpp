#pragma once
// The list row: a pressable glass row whose look marks it selected. The views build their list
// rows on it, adding their own components.
#include "glass/row/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <vector>

namespace velmor_client::glass::row {

struct RowShape {
    engine::ui::Edges padding = engine::ui::zero_edges;
    float column_gap = 0;
    float radius = 0; // every corner
    bool selected = false;
};

// A UI node (padding, column gap and corner radii from the shape, items centred across), the
// `Row` part, pressable (a tab stop) and a glass part, then the children.
engine::Scene row_scene(const RowShape& shape, std::vector<engine::Scene> children = {});

} // namespace velmor_client::glass::row
