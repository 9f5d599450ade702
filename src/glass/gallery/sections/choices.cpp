/*
 * Shows the choice controls in their starting states: a wrapping line of checkboxes, a captioned
 * radio group and a segmented control. The checkbox and radio samples come from tables, and
 * started adds each entry's checked or disabled state to the scene the kit returns. The segments
 * are written out in place, with one of them started as checked.
 */
#include "glass/checkbox/checkbox.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/radio/radio.hpp"
#include "glass/segmented/segmented.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unicode.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace velmor_client::glass::gallery {

namespace {

namespace ui = engine::ui;

struct Choice {
    const char* title;
    const char* caption;
    Start start;
};

// The entries cover off, on, on with a caption, disabled while off and disabled while on.
const std::array<Choice, 5> CHECKS{{
    {"Email", "", {}},
    {"Push", "", {.checked = true}},
    {"Digest", "Once a week", {.checked = true}},
    {"Disabled", "", {.disabled = true}},
    {"Disabled", "", {.checked = true, .disabled = true}},
}};

const std::array<Choice, 3> PLANS{{
    {"Solo", "", {}},
    {"Team", "Up to ten people", {.checked = true}},
    {"Organization", "", {.disabled = true}},
}};

// The group's caption: the name upper-cased, tucked a little under the left margin of the options.
engine::Scene group_caption(std::string_view name) {
    // The spacing of 0.214 px is about 0.02 of the 10.72 px text size, so the two should change
    // together. The negative bottom margin below draws the first option 1.13 px closer.
    return words({engine::unicode::upper(name), 700, 10.72f, 15, 0.214f, label_colour()})
        .patch<ui::Style>([](ui::Style& s) {
            s.margin.left = ui::Val::px(2);
            s.margin.bottom = ui::Val::px(-1.13f);
        });
}

} // namespace

void choices_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);

    const engine::Entity checks = wrap_row(commands, frame);
    for (const Choice& c : CHECKS)
        commands.spawn_scene(started(checkbox::checkbox_row({c.title, c.caption}), c.start), checks);

    // The caption goes in first because it is a child of the group like the options: one caption
    // and three plans make four children, in that order.
    std::vector<engine::Scene> plan;
    plan.push_back(group_caption("Plan"));
    for (const Choice& c : PLANS) plan.push_back(started(radio::radio_row({c.title, c.caption}), c.start));
    commands.spawn_scene(radio::radio_group(std::move(plan)), frame);

    const engine::Entity segments = button_row(commands, frame);
    commands.spawn_scene(segmented::segmented_control()
                             .child(segmented::segment("Day"))
                             .child(started(segmented::segment("Week"), {.checked = true}))
                             .child(segmented::segment("Month")),
                         segments);
}

} // namespace velmor_client::glass::gallery
