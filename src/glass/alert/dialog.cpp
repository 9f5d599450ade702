/*
 * Builds a dialog as overlay layers around a panel. alert_content makes the head and body, wraps
 * them in a panel posed by the preset, puts that on a backdrop stage and hands the layers to
 * overlay_box_scene with the starting open state. alert_dialog is the same with the centred
 * preset; another DialogPreset changes size, placement and entry without touching the content.
 */
#include "glass/alert/dialog.hpp"

#include "glass/alert/alert.hpp"
#include "glass/boxed/boxed.hpp"
#include "glass/dress/colour.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::alert {

using engine::Scene;
namespace ui = engine::ui;

DialogPreset dialog_preset() {
    DialogPreset p;
    p.entry = dress::Lanes{0.94f, 0.94f, 0, 16};
    p.radii = ui::Corners::all(ui::Val::px(34.4f));
    p.width = 480;
    p.max_width = ui::Val::percent(100);
    p.stage_padding = 16;
    p.align = ui::Align::Center;
    p.justify = ui::Justify::Center;
    return p;
}

Scene alert_content(std::string title, std::string body, bool open, const DialogPreset& preset) {
    const theme::Palette& p = theme::palette();
    // Taken before body is moved into its text node, after which the string's content can no
    // longer be relied on.
    const bool has_body = !body.empty();

    std::vector<Scene> head = overlay::shut_scene(resolve_template_scene(text_record(std::move(title), 700, 16, p.ink)),
                                                  {32, 999}, glyph("x", 12));
    Scene body_text =
        resolve_template_scene(text_record(std::move(body), 400, 13.12f, dress::soft_ink(p.ink, p.ink_muted)));
    overlay::PanelBodyMeasures measures;
    measures.head_padding = {ui::Val::px(19.2f), ui::Val::px(19.2f), ui::Val::px(17.6f), ui::Val::px(7.4f)};
    measures.body_display = has_body ? ui::Display::Flex : ui::Display::None;
    measures.body_padding = {ui::Val::px(17.6f), ui::Val::px(17.6f), ui::Val::px(13.6f), ui::Val::px(0)};
    // The seat's top padding depends on what is above it: 9.6 below a body, 17.6 when the body is
    // hidden, so the actions do not crowd the head.
    measures.seat_padding = {ui::Val::px(17.6f), ui::Val::px(17.6f), ui::Val::px(has_body ? 9.6f : 17.6f),
                             ui::Val::px(17.6f)};

    // Goes into the scene twice, inside Panel and as the panel's own spring, so both start from
    // the same entry pose.
    const dress::Spring entry{preset.entry, dress::Lanes{0.0f}, false};
    Scene panel;
    panel.insert(ui::UiNode{})
        .patch<ui::Style>([preset](ui::Style& s) {
            s.display = ui::Display::Grid;
            // One column across the whole panel, so the head spreads to both ends and an action
            // row can reach the panel's end.
            s.grid_template_columns = {ui::GridTrack::flex(1)};
            s.width = ui::Val::px(preset.width);
            // Lets the panel shrink in a narrow window: with the centred preset, a stage 400 px
            // wide with 16 px padding on each side gives a panel of 368, not 480.
            s.max_width = preset.max_width;
            s.max_height = ui::Val::percent(100);
            s.border_radius = preset.radii;
        })
        .insert(overlay::Panel{entry})
        .patch<paint::Surface>([](paint::Surface&) {})
        .insert(entry)
        .patch<ui::NodeTransform>([](ui::NodeTransform&) {})
        .children(overlay::panel_body_scene(measures, std::move(head), std::move(body_text)));

    overlay::BackdropMeasures backdrop;
    backdrop.padding = ui::Edges::px(preset.stage_padding);
    backdrop.align = preset.align;
    backdrop.justify = preset.justify;
    // The last layer is taken as the stage below, so backdrop_scene must return at least one scene
    // and keep the stage at the end.
    std::vector<Scene> layers = overlay::backdrop_scene(backdrop, std::move(panel));
    // The stage holds the panel's tab stops as a group of their own: while the focus is inside,
    // Tab cycles there and never reaches the page under the scrim.
    layers.back().insert(ui::TabGroup{0, true});
    return overlay_box_scene({.open = open}, std::move(layers));
}

Scene alert_dialog(DialogSpec spec) {
    return alert_content(std::move(spec.title), std::move(spec.body), spec.open, dialog_preset());
}

} // namespace velmor_client::glass::alert
