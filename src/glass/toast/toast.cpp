/*
 * Builds toasts as scenes and keeps them going with functions the ECS calls. A Post reaches
 * show_toast, which spawns one toast per stack; expire_toasts then counts Toast::remaining down on
 * each run, while stack_toasts holds the stacks clear of the window's edges. A toast leaves when
 * its time runs out or when its action button fires close_toast. Spawns and despawns go through
 * the world's commands, so no entity comes or goes while a query is walking.
 */
#include "glass/toast/toast.hpp"

#include <engine/ecs.hpp>

#include "glass/dress/spring.hpp"
#include "glass/scenes/labels.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"
#include "town/clear.hpp"

#include <engine/app/time.hpp>

#include <cmath>
#include <limits>

namespace velmor_client::glass::toast {

using engine::Entity;
using engine::Scene;
using engine::World;
namespace ui = engine::ui;

namespace {

// A toast arrives smaller and lower than its place, and springs up into it.
constexpr dress::Lanes ARRIVAL{0.9f, 0.9f, 0.0f, 14.4f};

// `seconds > 0` is false for zero, negatives and NaN alike.
float lifetime(float seconds) { return seconds > 0 ? seconds : std::numeric_limits<float>::infinity(); }

// An inset that is not a number keeps the least edge.
float edge(float inset) { return std::isnan(inset) ? EDGE : std::max(inset, EDGE); }

Scene mark() {
    Scene disc;
    disc.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::px(27.2f);
            s.height = ui::Val::px(27.2f);
            s.flex_shrink = 0;
            s.align_items = ui::Align::Center;
            s.justify_content = ui::Justify::Center;
            s.align_content = ui::AlignContent::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Mark{});
    glass_part(disc).child(alert::glyph("check", 12));
    return disc;
}

Scene action_button(std::string label) {
    // Read before the label is moved into the text record below. An empty label still builds the
    // button, only with Display::None, so the toast's children keep the same order and number.
    const bool shown = !label.empty();
    Scene button;
    button.insert(ui::UiNode{}).patch<ui::Style>([shown](ui::Style& s) {
        s.display = shown ? ui::Display::Flex : ui::Display::None;
        s.min_height = ui::Val::px(28.8f);
        s.padding = {ui::Val::px(7.2f), ui::Val::px(7.2f), ui::Val::px(0), ui::Val::px(0)};
        s.flex_shrink = 0;
        s.align_items = ui::Align::Center;
    });
    pressable(button)
        .observe<ui::Activate>(close_toast)
        .child(resolve_template_scene(text_record(std::move(label), 750, 11.2f, theme::palette().accent)));
    return button;
}

} // namespace

// Lays out one row: mark, text, action button, close control. The action button has to stay a
// direct child of this root, because close_toast takes the button's parent to be the toast.
Scene toast(Post post) {
    Scene root;
    root.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.width = ui::Val::percent(100);
            s.max_width = ui::Val::px(384);
            s.padding = {ui::Val::px(12.8f), ui::Val::px(12.8f), ui::Val::px(12), ui::Val::px(12)};
            s.column_gap = ui::Val::px(9.6f);
            s.align_items = ui::Align::Center;
            s.border_radius = ui::Corners::all(ui::Val::px(29.6f));
        })
        .insert(Toast{lifetime(post.seconds)})
        .insert(ui::HoverFlag{});
    // The glass part, its spring starting from the arrival pose.
    glass_part(root).insert(dress::Spring{.current = ARRIVAL});
    return root.observe<alert::Dismiss>(alert::close_alert)
        .child(mark())
        .child(notice_text(
            {std::move(post.title), std::move(post.body), 12.16f, 10.88f, 1.6f, ui::Val::px(0), ui::Val::px(0)}))
        .child(action_button(std::move(post.action)))
        .child(alert::close_control(true));
}

void show_toast(World& world, engine::On<Post>& on) {
    const Post& post = on.event();
    engine::Commands commands = world.commands();
    // With no Toasts entity the post is lost; with two stacks each gets its own toast and its own
    // countdown.
    world.query<const Toasts>().each([&](Entity stack, const Toasts&) { commands.spawn_scene(toast(post), stack); });
}

void expire_toasts(World& world) {
    const engine::Time* time = world.try_resource<engine::Time>();
    // Without a Time resource nothing counts down.
    const float dt = time ? time->delta_f32() : 0.0f;
    engine::Commands commands = world.commands();
    // Only entities with a HoverFlag match, so a toast built without one would never expire.
    world.query<engine::Mut<Toast>, const ui::HoverFlag>().each(
        [&](Entity e, engine::Mut<Toast> toast, const ui::HoverFlag& hover) {
            if (hover.hovered) return;
            // 3 s left and a 0.016 s frame give 2.984; infinity less a frame's delta stays
            // infinity and so never falls to 0.
            const float left = toast->remaining - dt;
            // A remaining time that is not a number never reaches 0; it is not rewritten either.
            if (!std::isnan(left)) toast.set(Toast{left});
            if (left <= 0) commands.despawn(e);
        });
}

void stack_toasts(World& world) {
    const town::Clear* clear = world.try_resource<town::Clear>();
    const town::Clear insets = clear ? *clear : town::Clear{};
    // An inset of 40 gives 40 and one of 5 gives 16. NaN needs its own test in edge(), since
    // std::max(NaN, EDGE) would return the NaN.
    const ui::Val left = ui::Val::px(edge(insets.left));
    const ui::Val right = ui::Val::px(edge(insets.right));
    const ui::Val bottom = ui::Val::px(edge(insets.bottom));
    world.query<engine::Mut<ui::Style>>().with<Toasts>().each([&](engine::Mut<ui::Style> style) {
        if (style->left == left && style->right == right && style->bottom == bottom) return;
        ui::Style& s = style.write();
        s.left = left;
        s.right = right;
        s.bottom = bottom;
    });
}

void close_toast(World& world, engine::On<ui::Activate>& on) {
    const Entity toast = world.parent(on.target());
    if (!toast) return;
    engine::Commands commands = world.commands();
    // The trigger is queued ahead of the despawn so that observers of Acted run while the toast
    // still exists.
    commands.trigger(toast, Acted{});
    commands.despawn(toast);
}

} // namespace velmor_client::glass::toast
