/*
 * Spawns two steppers and an accordion, each in a row of its own under the section's frame. The
 * two local builders take a finished list of child scenes and wrap it in a parent that carries the
 * Stepper or Accordion component, so the children are built first and then moved in. The questions
 * come from a constant table, which also says which item starts open.
 */
#include "glass/accordion/accordion.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/scenes.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/stepper/stepper.hpp"

#include <engine/ui/entities.hpp>

#include <array>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Scene;

namespace {

// A stepper across its row at the given current step.
Scene resolve_steps_scene_a(std::uint64_t current, std::vector<Scene> steps) {
    // The current step counts from 0. It is captured by value, so the patch doesn't depend on the
    // caller's loop variable.
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) { st.width = ui::Val::percent(100); })
        .patch<stepper::Stepper>([current](stepper::Stepper& p) { p.current_step = current; });
    return s.children(std::move(steps));
}

// The accordion's glass card, one item open at a time.
Scene resolve_steps_scene_b(std::vector<Scene> items) {
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.width = ui::Val::percent(100);
            // The card fills a narrow row but stops at 448 px in a wide one, which keeps the
            // answers from running into very long lines.
            st.max_width = ui::Val::px(448);
            st.padding = {ui::Val::px(16), ui::Val::px(16), ui::Val::px(0), ui::Val::px(0)};
            st.border_radius = ui::Corners::all(ui::Val::px(26.4f));
            st.flex_direction = ui::FlexDirection::Column;
        })
        .patch<accordion::Accordion>([](accordion::Accordion& a) { a.multiple = false; });
    // glass_part returns the scene it was given, so the items are added to the card itself.
    return glass_part(s).children(std::move(items));
}

struct Question {
    const char* title;
    bool open;
    const char* answer;
};
// Only one entry should have open set, because the accordion is built with multiple at false.
constexpr std::array<Question, 3> QUESTIONS{{
    {"What is a velmour?", true, "A sheltered place where boats can rest."},
    {"Who can join?", false, "Anyone with a boat."},
    {"How much is it?", false, "Nothing, for now."},
}};

} // namespace

// Two three-step steppers, at the first step and at the last; an accordion of three questions
// with the first one open.
void steps_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    // With three steps, 0 is the first and 2 the last. The list of steps is built anew on each
    // turn, because the scene takes it over by move.
    for (const std::uint64_t current : {0u, 2u}) {
        std::vector<Scene> steps;
        steps.push_back(stepper::step("Account", "Your details"));
        steps.push_back(stepper::step("Plan", "Pick one"));
        steps.push_back(stepper::step("Invite", ""));
        commands.spawn_scene(resolve_steps_scene_a(current, std::move(steps)), button_row(commands, frame));
    }
    std::vector<Scene> items;
    // The answer is added as a child of the scene that accordion_title returns, so title and
    // answer form one item.
    for (const Question& q : QUESTIONS)
        items.push_back(
            accordion::accordion_title(q.title, q.open)
                .child(resolve_text_box({q.answer, 400, 11.52f, 17.28f, 0, label_colour()},
                                        {ui::Val::px(1.6f), ui::Val::px(1.6f), ui::Val::px(0), ui::Val::px(0)})));
    commands.spawn_scene(resolve_steps_scene_b(std::move(items)), button_row(commands, frame));
}

} // namespace velmor_client::glass::gallery
