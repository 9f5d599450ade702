/*
 * Turns panel shapes into scenes of two kinds. The shared panel is a pressable button and glass
 * part, set up in place by apply_shared_panel, which shared_panel_scene runs on a fresh scene
 * before adding children. The boxed panel is plain layout around a surface the caller has already
 * prepared.
 */
#include "glass/scenes/panel.hpp"

#include "glass/scenes/parts.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass {

namespace ui = engine::ui;

// Changes the caller's scene and returns the reference from glass_part, so further calls can be
// chained.
engine::Scene& apply_shared_panel(engine::Scene& scene, const PanelShape& shape) {
    scene.insert(ui::UiNode{}).patch<ui::Style>([shape](ui::Style& st) {
        st.min_height = ui::Val::px(shape.min_height);
        st.min_width = ui::Val::px(shape.min_width);
        st.padding = shape.padding;
        st.column_gap = ui::Val::px(shape.column_gap);
        st.border_radius = ui::Corners::all(ui::Val::px(shape.radius));
        st.align_items = ui::Align::Center;
        st.justify_content = ui::Justify::Center;
    });
    // Lift is 0 for each shared panel; of the button's fields set here, only the variant comes
    // from the shape.
    scene.patch<button::Button>([variant = shape.variant](button::Button& b) {
        b.lift = 0;
        b.variant = variant;
    });
    pressable(scene);
    return glass_part(scene);
}

engine::Scene shared_panel_scene(const PanelShape& shape, std::vector<engine::Scene> children) {
    engine::Scene s;
    apply_shared_panel(s, shape);
    s.children(std::move(children));
    return s;
}

engine::Scene gallery_boxed_scene_a(BoxedPanel panel) {
    engine::Scene s;
    // The layout values are captured one by one, leaving the surface in the panel to be moved out
    // below.
    s.insert(ui::UiNode{})
        .patch<ui::Style>([padding = panel.padding, column = panel.column_gap, row = panel.row_gap,
                           radius = panel.radius](ui::Style& st) {
            st.padding = padding;
            st.column_gap = ui::Val::px(column);
            st.row_gap = ui::Val::px(row);
            st.align_items = ui::Align::Center;
            st.border_radius = ui::Corners::all(ui::Val::px(radius));
        });
    s.insert(std::move(panel.surface));
    return s;
}

} // namespace velmor_client::glass
