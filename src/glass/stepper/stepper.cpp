/*
 * Builds steps and restyles them when their container changes. A new step starts as upcoming with
 * an empty number; draw_steppers then finds the changed containers, derives each child's state
 * from its index, and draw_step carries that into the step's descendants. Because the parts are
 * found by their marker types, the node tree built in step can be rearranged as long as the
 * markers stay below the step.
 */
#include "glass/stepper/stepper.hpp"

#include "glass/dress/colour.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ecs/query.hpp>

#include <unordered_set>

namespace velmor_client::glass::stepper {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

namespace {

// Written only when it changes, so a resting stepper marks nothing.
void show(World& world, Entity e, bool shown) {
    // An entity without a Style gets a default one with the wanted display; otherwise the copy
    // keeps the other fields.
    const ui::Style* style = world.get<ui::Style>(e);
    const auto display = shown ? ui::Display::Flex : ui::Display::None;
    if (style && style->display == display) return;
    ui::Style next = style ? *style : ui::Style{};
    next.display = display;
    world.insert(e, next);
}

// Walks all descendants, since the number and check sit inside the disc rather than directly under
// the step. `number` counts from 1.
void draw_step(World& world, Entity step, std::uint8_t state, bool last, std::size_t number) {
    const bool done = state == DONE;
    for (Entity d : world.descendants(step)) {
        if (world.get<Disc>(d)) world.set(d, Disc{state});
        const bool count = world.get<Count>(d) != nullptr;
        const bool tick = world.get<Tick>(d) != nullptr;
        // A node marked Count or Tick is left to the block below, so its display is decided in one
        // place.
        if (world.get<Line>(d) && !count && !tick) {
            world.set(d, Line{state});
            // The line leads to the next step, so the last step hides its own.
            show(world, d, !last);
        }
        if (count || tick) {
            // The number and the check swap places: exactly one of them is displayed for a given
            // state.
            show(world, d, count ? !done : done);
            if (count)
                if (const ui::TextBlock* text = world.get<ui::TextBlock>(d)) {
                    const std::string digits = std::to_string(number);
                    // The text is replaced only when the digits differ, so an unchanged number is
                    // not written again.
                    if (text->text != digits) {
                        ui::TextBlock next = *text;
                        next.text = digits;
                        world.set(d, std::move(next));
                    }
                }
        }
    }
}

} // namespace

Scene step(std::string title, std::string caption) {
    const theme::Palette& p = theme::palette();
    ui::Style root;
    root.flex_direction = ui::FlexDirection::Column;
    root.row_gap = ui::Val::px(7.2f);
    root.flex_grow = 1;

    ui::Style line;
    line.position = ui::Position::Absolute;
    line.top = ui::Val::px(12.48f);
    // The line starts 3.6 px past the 26.8 px disc, as 30.4 − 26.8 = 3.6, and being absolute it
    // takes no room in the column.
    line.left = ui::Val::px(30.4f);
    line.right = ui::Val::px(5.6f);
    line.height = ui::Val::px(1);

    ui::Style disc;
    disc.width = ui::Val::px(26.8f);
    disc.height = ui::Val::px(26.8f);
    disc.flex_shrink = 0;
    disc.align_items = ui::Align::Center;
    disc.justify_content = ui::Justify::Center;
    disc.border_radius = ui::Corners::all(ui::Val::px(999));

    ui::Style texts;
    texts.flex_direction = ui::FlexDirection::Column;
    texts.min_width = ui::Val::px(0);

    // Read before the caption is moved into its text record further down.
    const auto caption_display = caption.empty() ? ui::Display::None : ui::Display::Flex;
    Scene line_node = Scene().insert(ui::UiNode{}).insert(line).insert(Line{UPCOMING});
    Scene disc_node = Scene().insert(ui::UiNode{}).insert(disc).insert(Disc{UPCOMING});
    // The number's and the check's colour come from the disc's look.
    disc_node.child(resolve_template_scene(text_record("", 400, 9.92f, p.ink)).insert(Count{}))
        .child(resolve_template_scene({words::glyph("check", p.ink, 10)}).insert(Tick{}));
    Scene step_node = Scene().insert(ui::UiNode{}).insert(root);
    pressable(step_node);
    return step_node.child(std::move(glass_part(line_node)))
        .child(std::move(glass_part(disc_node)))
        .child(Scene()
                   .insert(ui::UiNode{})
                   .insert(texts)
                   .child(resolve_template_scene(text_record(std::move(title), 700, 10.88f, p.ink)))
                   .child(resolve_caption_entry(caption_display, text_record(std::move(caption), 400, 9.6f,
                                                                             dress::soft_ink(p.ink, p.ink_muted)))));
}

void draw_steppers(World& world) {
    // Both queries only collect, and the world is written afterwards. Current steps are copied out
    // as plain numbers.
    std::vector<std::pair<Entity, std::uint64_t>> steppers;
    world.query<const Stepper>().changed<Stepper>().each(
        [&](Entity e, const Stepper& s) { steppers.emplace_back(e, s.current_step); });
    // Catches steps added, removed or reordered while the current index stays the same.
    world.query<const Stepper, const engine::Children>().changed<engine::Children>().each(
        [&](Entity e, const Stepper& s, const engine::Children&) { steppers.emplace_back(e, s.current_step); });
    std::unordered_set<Entity> done;
    for (const auto& [stepper, current] : steppers) {
        // A stepper whose index and children both changed is listed twice but drawn once.
        if (!done.insert(stepper).second) continue;
        // The child list is copied because draw_step inserts components while the loop runs.
        const std::vector<Entity> steps(world.children(stepper).begin(), world.children(stepper).end());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // With three steps and current 1, the states are DONE, CURRENT, UPCOMING and the
            // numbers 1, 2, 3. A current of 3 or more marks all three done.
            const std::uint8_t state = i < current ? DONE : i == current ? CURRENT : UPCOMING;
            draw_step(world, steps[i], state, i + 1 == steps.size(), i + 1);
        }
    }
}

} // namespace velmor_client::glass::stepper
