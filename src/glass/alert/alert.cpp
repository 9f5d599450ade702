/*
 * Builds the inline alert and the steps that close it. A press on the close control runs
 * relay_dismiss, which queues a Dismiss on the control's parent; close_alert, observing the
 * alert's root, then queues the despawn. The control must therefore stay a direct child of the
 * root.
 */
#include "glass/alert/alert.hpp"

#include <engine/ecs.hpp>

#include "glass/scenes/labels.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"

namespace velmor_client::glass::alert {

using engine::Scene;
namespace ui = engine::ui;

// Queued rather than done at once, so the notice is not destroyed while its own event is being
// delivered.
void close_alert(engine::World& world, engine::On<Dismiss>& on) { world.commands().despawn(on.original_target()); }

void relay_dismiss(engine::World& world, engine::On<ui::Activate>& on) {
    const engine::Entity parent = world.parent(on.target());
    if (parent) world.commands().trigger(parent, Dismiss{});
}

Scene glyph(std::string_view icon, float size) {
    return resolve_template_scene({words::glyph(icon, ui::Color{0, 0, 0, 0}, size)});
}

Scene close_control(bool shown) {
    Scene control;
    control.insert(ui::UiNode{})
        .patch<ui::Style>([shown](ui::Style& s) {
            // A hidden control is still a child of the notice, so the notice has the same children
            // whether or not it can be closed.
            s.display = shown ? ui::Display::Flex : ui::Display::None;
            s.min_width = ui::Val::px(28.8f);
            s.min_height = ui::Val::px(28.8f);
            s.flex_shrink = 0;
            s.align_items = ui::Align::Center;
            s.justify_content = ui::Justify::Center;
            s.align_content = ui::AlignContent::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Close{});
    // Both helpers work on control in place, so the observer and glyph chained here belong to the
    // scene returned below.
    glass_part(pressable(control)).observe<ui::Activate>(relay_dismiss).child(glyph("x", 13));
    return control;
}

Scene alert(AlertSpec spec) {
    // The one tone goes to both Signal and Alert, so the dot and the notice's tint agree.
    const Tone tone = spec.tone;
    Scene signal;
    signal.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::px(7.68f);
            s.height = ui::Val::px(7.68f);
            s.margin = {ui::Val::px(0), ui::Val::px(0), ui::Val::px(4.48f), ui::Val::px(0)};
            s.flex_shrink = 0;
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Signal{tone});
    Scene root;
    root.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::percent(100);
            s.padding = {ui::Val::px(14.4f), ui::Val::px(14.4f), ui::Val::px(13.6f), ui::Val::px(13.6f)};
            s.column_gap = ui::Val::px(11.2f);
            s.align_items = ui::Align::Start;
            s.border_radius = ui::Corners::all(ui::Val::px(26.4f));
        })
        .insert(Alert{tone});
    glass_part(root).observe<Dismiss>(close_alert);
    return root.child(std::move(glass_part(signal)))
        .child(notice_text(
            {std::move(spec.title), std::move(spec.body), 12.48f, 11.52f, 2.88f, ui::Val::px(0), ui::Val::px(0)}))
        .child(close_control(spec.closable));
}

} // namespace velmor_client::glass::alert
