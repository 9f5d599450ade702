/*
 * Builds two kinds of banner: one with a flare and an action button, and a toned one that is the
 * inline alert under another name. In the first, the button's activation is relayed to the banner
 * as Acted, while a Dismiss on the banner goes to the alert's own handler.
 */
#include "glass/banner/banner.hpp"

#include <engine/ecs.hpp>

#include "glass/button/button.hpp"
#include "glass/scenes/labels.hpp"
#include "glass/scenes/parts.hpp"

namespace velmor_client::glass::banner {

using engine::Scene;
namespace ui = engine::ui;

// Relies on the button being a direct child of the banner; with a wrapper between them, Acted
// would land on the wrapper. A button without a parent reports nothing.
void relay_action(engine::World& world, engine::On<ui::Activate>& on) {
    const engine::Entity parent = world.parent(on.target());
    if (parent) world.commands().trigger(parent, Acted{});
}

Scene banner_with_action(BannerSpec spec) {
    // Must be read before the action text is moved into the button below.
    const bool has_action = !spec.action.empty();
    Scene flare;
    flare.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::px(4);
            s.align_self = ui::Align::Stretch;
            s.flex_shrink = 0;
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Flare{});
    Scene action = button::button_with_label({std::move(spec.action), 0, button::SECONDARY});
    action
        .patch<ui::Style>([has_action](ui::Style& s) {
            // The button is built even without an action and merely not displayed, so the banner
            // has the same children either way.
            s.display = has_action ? ui::Display::Flex : ui::Display::None;
            s.flex_shrink = 0;
        })
        .observe<ui::Activate>(relay_action);
    Scene root;
    root.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::percent(100);
            s.padding = {ui::Val::px(12.8f), ui::Val::px(12.8f), ui::Val::px(11.2f), ui::Val::px(11.2f)};
            s.column_gap = ui::Val::px(12);
            s.align_items = ui::Align::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(26.4f));
            // The flare is cut by the rounded corners.
            s.overflow = ui::Overflow::clip();
        })
        .insert(Banner{});
    glass_part(root).observe<alert::Dismiss>(alert::close_alert);
    return root.child(std::move(glass_part(flare)))
        .child(notice_text(
            {std::move(spec.title), std::move(spec.body), 12.48f, 11.2f, 1.92f, ui::Val::px(0), ui::Val::px(0)}))
        .child(std::move(action))
        .child(alert::close_control(spec.closable));
}

// The tone travels inside the alert's spec; no Banner or Flare part is added here.
Scene banner(std::string title, std::string body, bool closable, alert::Tone kind) {
    return alert::alert({std::move(title), std::move(body), kind, closable});
}

} // namespace velmor_client::glass::banner
