/*
 * Builds a badge as a pill-shaped root that carries the tone, with the label as its one text
 * child.
 */
#include "glass/badge/badge.hpp"

#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::badge {

namespace ui = engine::ui;

// The tone is only stored here; the look turns it into colours, so a badge changes colour by
// changing its Badge part.
engine::Scene badge(std::string label, alert::Tone tone) {
    engine::Scene root;
    root.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.min_height = ui::Val::px(24);
            s.padding = {ui::Val::px(9.6f), ui::Val::px(9.6f), ui::Val::px(4), ui::Val::px(4)};
            s.align_items = ui::Align::Center;
            // A radius far beyond half the height gives fully round ends.
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .patch<Badge>([tone](Badge& b) { b.tone = tone; });
    // The badge's dress writes the label's colour every frame.
    return glass_part(root).child(resolve_template_scene(text_record(std::move(label), 600, 11.56f, {0, 0, 0, 0})));
}

} // namespace velmor_client::glass::badge
