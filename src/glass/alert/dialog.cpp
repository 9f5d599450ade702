#include "glass/alert/dialog.hpp"

#include "glass/alert/alert.hpp"
#include "glass/dress/colour.hpp"
#include "glass/dress/layers.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::alert {

namespace ui = engine::ui;
using engine::Scene;

Preset dialog_preset() {
    Preset p;
    p.entry = {0.94f, 0.94f, 0, 16};
    p.radii = ui::Corners::all(ui::Val::px(34.4f));
    p.width = 480;
    p.max_width = ui::Val::percent(100);
    p.stage_padding = 16;
    return p;
}

std::vector<Scene> alert_content(const DialogSpec& spec, const Preset& preset) {
    const theme::Palette& palette = theme::palette();
    const bool has_body = !spec.body.empty();

    TextRecord title = text_record(spec.title, 700, 16, palette.ink);
    title.block.font.line_height = engine::text::LineHeight::px(22);
    std::vector<Scene> head = overlay::shut_scene(resolve_template_scene(std::move(title)), {32, 999}, glyph("x", 12));

    TextRecord body = text_record(spec.body, 400, 13.12f, dress::soft_ink(palette.ink, palette.ink_muted));
    body.block.font.line_height = engine::text::LineHeight::px(18);
    body.block.line_break = engine::text::LineBreak::WordOrCharacter;

    overlay::PanelBodyMeasures measures;
    measures.head_padding = {ui::Val::px(19.2f), ui::Val::px(19.2f), ui::Val::px(17.6f), ui::Val::px(7.4f)};
    measures.body_display = has_body ? ui::Display::Flex : ui::Display::None;
    measures.body_padding = {ui::Val::px(17.6f), ui::Val::px(17.6f), ui::Val::px(13.6f), ui::Val::px(0)};
    measures.seat_padding = {ui::Val::px(17.6f), ui::Val::px(17.6f), ui::Val::px(has_body ? 9.6f : 17.6f),
                             ui::Val::px(17.6f)};

    const dress::Spring entry{preset.entry, dress::Lanes{0.0f}, false};
    Scene panel;
    panel.insert(ui::UiNode{})
        .patch<ui::Style>([preset](ui::Style& s) {
            s.display = ui::Display::Grid;
            // One column across the whole panel, so the head spreads to both ends.
            s.grid_template_columns = {ui::GridTrack::flex(1)};
            s.width = ui::Val::px(preset.width);
            s.max_width = preset.max_width;
            s.max_height = ui::Val::percent(100);
            s.border_radius = preset.radii;
        })
        .insert(overlay::Panel{entry})
        .insert(paint::Surface{})
        .insert(entry)
        .insert(ui::NodeTransform{})
        .children(overlay::panel_body_scene(measures, std::move(head), resolve_template_scene(std::move(body))));

    overlay::BackdropMeasures stage;
    stage.padding = ui::Edges::px(preset.stage_padding);
    stage.align = preset.cross;
    stage.justify = preset.along;
    return overlay::backdrop_scene(stage, std::move(panel));
}

std::vector<Scene> alert_dialog(const DialogSpec& spec) { return alert_content(spec, dialog_preset()); }

} // namespace velmor_client::glass::alert
