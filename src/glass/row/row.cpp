/*
 * Assembles a list row from a shape, handing the selected flag on to the Row part from which the
 * look is computed.
 */
#include "glass/row/row.hpp"

#include "glass/scenes/parts.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::row {

namespace ui = engine::ui;

engine::Scene row_scene(const RowShape& shape, std::vector<engine::Scene> children) {
    engine::Scene s;
    // The shape is captured by value, so the patch does not depend on the caller's object staying
    // alive.
    s.insert(ui::UiNode{}).patch<ui::Style>([shape](ui::Style& st) {
        st.padding = shape.padding;
        st.column_gap = ui::Val::px(shape.column_gap);
        st.align_items = ui::Align::Center;
        st.border_radius = ui::Corners::all(ui::Val::px(shape.radius));
    });
    s.patch<Row>([selected = shape.selected](Row& r) { r.selected = selected; });
    pressable(s);
    glass_part(s);
    s.children(std::move(children));
    return s;
}

} // namespace velmor_client::glass::row
