/*
 * Lays out sample panes directly under the root entity, two passes over the glass grades, with the
 * grade's name and a muted second line in each pane. Grade and optics flag both go to
 * sheet_surface, which supplies the pane's surface, while size, padding and corners are the same
 * throughout.
 */
#include "glass/gallery/sections/sections.hpp"
#include "glass/gallery/surfaces.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

#include <string>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;

// Six loose panes, no frame: each grade plain, then each grade with its optics.
void glass_section(engine::Commands& commands, const Root& root) {
    const theme::Palette& palette = theme::palette();
    for (const bool optics : {false, true}) {
        // The bound follows the name table, so a new grade adds a pane to both passes. The counter
        // has eight bits, so the table must stay at 255 names or fewer for the loop to end.
        for (std::uint8_t grade = 0; grade < theme::GLASS_GRADE_NAMES.size(); ++grade) {
            engine::Scene pane;
            pane.insert(ui::UiNode{})
                .patch<ui::Style>([](ui::Style& s) {
                    s.width = ui::Val::px(280);
                    s.height = ui::Val::px(160);
                    s.padding = ui::Edges::px(20);
                    s.border_radius = ui::Corners::all(ui::Val::px(19.2f));
                    s.flex_direction = ui::FlexDirection::Column;
                    s.row_gap = ui::Val::px(6);
                })
                .insert(sheet_surface(grade, optics))
                .child(resolve_template_scene(text_record(
                    std::string(theme::GLASS_GRADE_NAMES[grade]) + (optics ? " + optics" : ""), 650, 17, palette.ink)))
                .child(resolve_template_scene(text_record("Glass", 500, 13, palette.ink_muted)));
            commands.spawn_scene(std::move(pane), root.entity);
        }
    }
}

} // namespace velmor_client::glass::gallery
