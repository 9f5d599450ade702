#include "glass/badge/badge.hpp"

#include "glass/dress/spring.hpp"
#include "glass/notices_pending.hpp"
#include "glass/paint/surface.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::badge {

namespace ui = engine::ui;

engine::Scene badge(std::string label, alert::Tone tone) {
    return engine::Scene()
        .insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.min_height = ui::Val::px(24);
            s.padding = {ui::Val::px(9.6f), ui::Val::px(9.6f), ui::Val::px(4), ui::Val::px(4)};
            s.align_items = ui::Align::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .patch<Badge>([tone](Badge& b) { b.tone = tone; })
        .insert(paint::Surface{})
        .insert(dress::Spring{})
        .insert(ui::NodeTransform{})
        // The badge's dress writes the label's colour every frame.
        .child(pending::text(std::move(label), 600, 11.56f, 16, {0, 0, 0, 0}));
}

} // namespace velmor_client::glass::badge
