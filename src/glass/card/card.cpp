#include "glass/card/card.hpp"

namespace velmor_client::glass::card {

namespace ui = engine::ui;

alert::Preset drawer_preset() {
    alert::Preset p;
    p.entry = {1, 1, 400, 0};
    const ui::Val round = ui::Val::px(26.4f), square = ui::Val::px(0);
    p.radii = {round, square, square, round};
    p.width = 400;
    p.max_width = ui::Val::vw(90);
    p.stage_padding = 0;
    p.cross = ui::Align::Stretch;
    p.along = ui::Justify::End;
    return p;
}

std::vector<engine::Scene> card_panel(const alert::DialogSpec& spec) { return alert::alert_content(spec, drawer_preset()); }

} // namespace velmor_client::glass::card
