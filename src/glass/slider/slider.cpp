/*
 * Builds the slider and its labelled row, then keeps what they show in step with the UI layer's
 * slider, which holds the value. place_knob turns a changed value into percentages for the knob
 * and the accent run and into the reading's text; drag_slider mirrors dragging as the pressed
 * mark, and disable_ranges copies the disabled mark to a Range child. These three find their nodes
 * by the marker components put on at build time, so a marker left out means a node that is not
 * updated.
 */
#include "glass/slider/slider.hpp"

#include "glass/dress/colour.hpp"
#include "glass/paint/surface.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ecs/query.hpp>

#include <algorithm>

namespace velmor_client::glass::slider {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

namespace {

constexpr float PILL = 999;

// Left and right are both pinned and no width is given, so a lane stretches with the slider.
ui::Style lane(float inset, float top, float height) {
    ui::Style s;
    s.position = ui::Position::Absolute;
    s.left = ui::Val::px(inset);
    s.right = ui::Val::px(inset);
    s.top = ui::Val::px(top);
    s.height = ui::Val::px(height);
    s.border_radius = ui::Corners::all(ui::Val::px(PILL));
    return s;
}

// The four children neither block the pointer nor hover: the slider itself takes every press.
Scene lane_node(ui::Style style) {
    return Scene().insert(ui::UiNode{}).insert(std::move(style)).insert(ui::Pickable::ignore());
}

Scene row_text(std::string text, float weight, ui::Color colour) {
    return resolve_template_scene(text_record(std::move(text), weight, 13.12f, colour));
}

} // namespace

// The lanes are centred in the 28 px height: 11 + 6 + 11 for the groove and 5 + 18 + 5 for the
// knob. The run and knob lanes are inset by 14 px, half the knob's width, so the knob stays within
// the slider at both ends. In a slider 228 px wide the lane is 200 px; at 25% the knob's centre
// and the run's end both lie at 14 + 50 = 64 px.
Scene slider(float value, float min, float max, float step) {
    const theme::Palette& p = theme::palette();
    ui::Style root;
    root.height = ui::Val::px(28);

    // Fills the 14 px of groove to the left of where the run's lane begins, so the accent colour
    // reaches the slider's left end.
    ui::Style cap;
    cap.position = ui::Position::Absolute;
    cap.width = ui::Val::px(14);
    cap.height = ui::Val::percent(100);
    cap.border_radius = ui::Corners::all(ui::Val::px(PILL));

    // No width is set here; place_knob writes it as a percentage of the inset lane.
    ui::Style run;
    run.height = ui::Val::percent(100);
    run.border_radius = ui::Corners::all(ui::Val::px(PILL));

    ui::Style knob;
    knob.position = ui::Position::Absolute;
    knob.width = ui::Val::px(28);
    knob.height = ui::Val::px(18);
    knob.margin.left = ui::Val::px(-14); // its centre sits at its left position
    knob.border_radius = ui::Corners::all(ui::Val::px(PILL));

    // The knob carries both the kit's Knob, by which place_knob finds it, and the UI layer's thumb
    // mark.
    Scene knob_node = Scene().insert(ui::UiNode{}).insert(knob).insert(Knob{}).insert(ui::SliderThumb{});
    glass_part(knob_node);
    return Scene()
        .insert(ui::UiNode{})
        .insert(root)
        .insert(Slider{})
        .insert(ui::Slider{.value = value,
                           .start = min,
                           .end = max,
                           .step = step,
                           .track_click = ui::TrackClick::Snap,
                           .vertical = false,
                           .self_update = true})
        .insert(ui::HoverFlag{})
        .insert(ui::TabIndex{0})
        .child(lane_node(lane(0, 11, 6))
                   .insert(paint::Surface{{paint::Fill{p.well_fill}}, 1})
                   .child(Scene().insert(ui::UiNode{}).insert(cap).insert(paint::Surface{{paint::Fill{p.accent}}, 1})))
        .child(lane_node(lane(14, 11, 6))
                   .child(Scene()
                              .insert(ui::UiNode{})
                              .insert(run)
                              .insert(Run{})
                              .insert(paint::Surface{{paint::Fill{p.accent}}, 1})))
        .child(lane_node(lane(0, 11, 6))
                   .insert(paint::Surface{{paint::Inset{p.well_shade, 0, 1, 2, 0, 0},
                                           paint::Inset{p.well_shade_soft, 0, 0, 0, 0.5f, 0},
                                           paint::Inset{p.well_lip, 0, -1, 0, 0, 0}},
                                          1}))
        .child(lane_node(lane(14, 5, 18)).child(std::move(knob_node)));
}

// The reading starts as an empty text whose Output keeps the suffix. It sits beside the slider
// under the same column, not inside the slider, so place_knob has to look for it from the slider's
// parent.
Scene slider_row(SliderRow row) {
    const theme::Palette& p = theme::palette();
    ui::Style column;
    column.width = ui::Val::percent(100);
    column.min_width = ui::Val::px(192);
    column.flex_direction = ui::FlexDirection::Column;
    column.row_gap = ui::Val::px(5.6f);

    ui::Style head;
    head.justify_content = ui::Justify::SpaceBetween;
    return Scene()
        .insert(ui::UiNode{})
        .insert(column)
        .child(Scene()
                   .insert(ui::UiNode{})
                   .insert(head)
                   .child(row_text(std::move(row.label), 560, p.ink))
                   .child(row_text("", 500, dress::soft_ink(p.ink, p.ink_muted)).insert(Output{std::move(row.suffix)})))
        .child(slider(row.value, row.min, row.max, row.step));
}

void place_knob(World& world) {
    struct Moved {
        Entity root;
        float value, fraction;
    };
    // Changes are gathered first and applied after the query, so no style or text is written while
    // it is being walked.
    std::vector<Moved> moved;
    world.query<const Slider, const ui::Slider>().changed<ui::Slider>().each(
        [&](Entity e, const Slider&, const ui::Slider& s) {
            // A range of 0 to 50 at 20 gives 40 percent. The tiny lower bound on the divisor
            // avoids dividing by zero when start and end are equal; a value equal to both then
            // gives 0.
            const float fraction = (s.value - s.start) / std::max(s.end - s.start, 1.1920929e-7f) * 100.0f;
            moved.push_back({e, s.value, fraction});
        });
    for (const Moved& m : moved) {
        // The slider needs a parent, since the reading is searched for there. Every Output below
        // that parent takes this slider's value, so each slider wants a parent of its own, as
        // slider_row gives it.
        const Entity parent = world.parent(m.root);
        if (!parent) continue;
        for (Entity d : world.descendants(m.root)) {
            const bool knob = world.get<Knob>(d) != nullptr;
            ui::Style* style = world.get_mut<ui::Style>(d);
            if (!style) continue;
            // Both use the same percentage of lanes with the same inset, which keeps the run's end
            // under the knob's centre.
            if (knob) style->left = ui::Val::percent(m.fraction);
            else if (world.get<Run>(d)) style->width = ui::Val::percent(m.fraction);
        }
        const std::string reading = words::number_text(m.value);
        for (Entity d : world.descendants(parent)) {
            const Output* output = world.get<Output>(d);
            if (!output) continue;
            if (ui::TextBlock* text = world.get_mut<ui::TextBlock>(d)) text->text = reading + output->suffix;
        }
    }
}

// The dragging flag is copied out first because adding or removing a component changes the
// entities the query walks.
void drag_slider(World& world) {
    std::vector<std::pair<Entity, bool>> drags;
    world.query<const Slider, const ui::Slider>().changed<ui::Slider>().each(
        [&](Entity e, const Slider&, const ui::Slider& s) { drags.emplace_back(e, s.dragging); });
    for (const auto& [e, dragging] : drags) {
        // The mark is removed only where present, so a value change without a drag leaves the
        // slider's components alone.
        if (dragging) world.insert(e, ui::Pressed{});
        else if (world.get<ui::Pressed>(e)) world.remove<ui::Pressed>(e);
    }
}

// Looks only at the direct parent, which must be a slider; a Range anywhere else is left as it is.
void disable_ranges(World& world) {
    std::vector<std::pair<Entity, bool>> follow;
    world.query<const Range>().each([&](Entity e, const Range&) {
        const Entity parent = world.parent(e);
        if (!parent || !world.get<Slider>(parent)) return;
        const bool want = world.get<ui::Disabled>(parent) != nullptr;
        // Only a Range that differs from its slider is listed, so when both already agree nothing
        // is inserted or removed.
        if (want != (world.get<ui::Disabled>(e) != nullptr)) follow.emplace_back(e, want);
    });
    for (const auto& [e, disabled] : follow) {
        if (disabled) world.insert(e, ui::Disabled{});
        else world.remove<ui::Disabled>(e);
    }
}

} // namespace velmor_client::glass::slider
