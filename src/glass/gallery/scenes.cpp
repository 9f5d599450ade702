/*
 * Builds small scenes on top of simpler ones, patching single Style fields so that the rest of the
 * base scene's layout is kept.
 */
#include "glass/gallery/scenes.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Scene;

Scene resolve_text_box(Words w, ui::Edges margin) {
    Scene s = words(std::move(w));
    s.patch<ui::Style>([margin](ui::Style& st) { st.margin = margin; });
    return s;
}

Scene resolve_end_action_row(float gap, std::vector<Scene> children) {
    // Takes the plain row and changes its justification alone, so a change to the gap or children
    // handling in resolve_action_row reaches both rows.
    Scene s = resolve_action_row(gap, std::move(children));
    s.patch<ui::Style>([](ui::Style& st) { st.justify_content = ui::Justify::End; });
    return s;
}

Scene resolve_action_row(float gap, std::vector<Scene> children) {
    Scene s;
    s.insert(ui::UiNode{}).patch<ui::Style>([gap](ui::Style& st) { st.column_gap = ui::Val::px(gap); });
    s.children(std::move(children));
    return s;
}

} // namespace velmor_client::glass::gallery
