/*
 * Describes a drawer as a full-height dialog panel at the window's right edge, and builds its
 * scene by passing the caller's dialog spec to the shared alert content.
 */
#include "glass/card/card.hpp"

namespace velmor_client::glass::card {

namespace ui = engine::ui;

alert::DialogPreset drawer_preset() {
    alert::DialogPreset p;
    p.entry = dress::Lanes{1, 1, 400, 0};
    const ui::Val round = ui::Val::px(26.4f), square = ui::Val::px(0);
    p.radii = {round, square, square, round};
    // Below a window width of about 444 px, 90vw is less than 400 px and takes over.
    p.width = 400;
    p.max_width = ui::Val::vw(90);
    p.stage_padding = 0;
    p.align = ui::Align::Stretch;
    p.justify = ui::Justify::End;
    return p;
}

engine::Scene card_panel(alert::DialogSpec spec) {
    return alert::alert_content(std::move(spec.title), std::move(spec.body), spec.open, drawer_preset());
}

} // namespace velmor_client::glass::card
