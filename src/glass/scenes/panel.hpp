#pragma once
// The glass button's base scene: every button, icon button and button-like trigger of the kit
// starts from it.
#include "glass/button/look.hpp"
#include "glass/paint/surface.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <cstdint>
#include <vector>

namespace velmor_client::glass {

// The values the base scene takes from its builder.
struct PanelShape {
    float min_height = 0;
    float min_width = 0;
    engine::ui::Edges padding = engine::ui::zero_edges;
    float column_gap = 8.8f;
    float radius = 999; // every corner; 999 makes a pill (a circle when as wide as high)
    std::uint8_t variant = button::SECONDARY;
};

// The base scene (also known as the glass button's base, `button::button_base_scene`): a UI node
// (minimum height and width, padding, column gap and corner radii from the shape, items and
// content centred), the `button::Button` part (lift clear, the shape's variant), pressable (the
// UI layer's button, hover flag, tab index 0), a glass part, then the children.
engine::Scene shared_panel_scene(const PanelShape& shape, std::vector<engine::Scene> children = {});

// The same templates added to a scene under construction, for scenes that put components of
// their own before the base's.
engine::Scene& apply_shared_panel(engine::Scene& scene, const PanelShape& shape);

// The gallery's panel: a UI node with padding, column and row gaps and corner radii from the
// value, items centred across, painted with the given surface as it stands (no dress part: it
// does not ease).
struct BoxedPanel {
    engine::ui::Edges padding = engine::ui::zero_edges;
    float column_gap = 0;
    float row_gap = 0;
    float radius = 0;
    paint::Surface surface;
};
engine::Scene gallery_boxed_scene_a(BoxedPanel panel);

} // namespace velmor_client::glass
