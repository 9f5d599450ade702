/*
 * Builds a radio group of pill segments and slides a glass thumb to the checked one. The caller
 * appends what segment returns to the container from segmented_control. From then on
 * slide_segment_thumb reads the laid-out nodes of the control and its checked segment, turns them
 * into a box relative to the control, eases the box kept in Thumb toward it and writes the result
 * into the thumb's style.
 */
#include "glass/segmented/segmented.hpp"

#include "glass/radio/radio.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "theme/palette.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

namespace velmor_client::glass {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

Scene resolve_segment_scene(SegmentValue value) {
    Scene s;
    // The patch holds its own copy of the value, so moving the children out of the original
    // further down does not disturb what it reads.
    s.insert(ui::UiNode{}).patch<ui::Style>([v = value](ui::Style& st) {
        st.min_height = ui::Val::px(v.min_height);
        st.padding = v.padding;
        st.align_items = ui::Align::Center;
        st.border_radius = v.radii;
    });
    s.patch<segmented::Segment>([](segmented::Segment&) {});
    s.patch<ui::RadioButton>([](ui::RadioButton&) {});
    s.patch<ui::HoverFlag>([](ui::HoverFlag&) {});
    glass_part(s);
    s.children(std::move(value.children));
    return s;
}

namespace segmented {

namespace {

using Box = std::array<float, 4>; // left, top, right, bottom

// The node's top left corner on screen, physical px: its placed centre less half its size.
glm::vec2 top_left(const ui::Node& n) { return n.global_transform.translation - n.computed.size * 0.5f; }

// The checked segment's box in logical px from the control's top left, ordered.
Box target_box(const ui::Node& control, const ui::Node& seg) {
    // Node sizes and positions are physical px and styles are logical: at a scale factor of 2 the
    // inverse is 0.5, so a segment 8 physical px from the control's left gets left = 4.
    const float inv = seg.computed.inverse_scale_factor;
    const glm::vec2 a = (top_left(seg) - top_left(control)) * inv;
    const glm::vec2 b = (top_left(seg) + seg.computed.size - top_left(control)) * inv;
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool non_empty(const Box& b) { return b[0] < b[2] && b[1] < b[3]; }

// Blends each edge by k: from 0 toward 100 with k = 0.2 gives 20. Once the distances of the two
// corners from the target add up to less than 0.05 px the target itself is returned, which ends an
// approach that would otherwise only get closer.
Box ease(const Box& current, const Box& target, float k) {
    Box next;
    for (std::size_t i = 0; i < 4; ++i) next[i] = current[i] * (1 - k) + target[i] * k;
    const float d1 = glm::distance(glm::vec2(next[0], next[1]), glm::vec2(target[0], target[1]));
    const float d2 = glm::distance(glm::vec2(next[2], next[3]), glm::vec2(target[2], target[3]));
    return d1 + d2 < 0.05f ? target : next;
}

} // namespace

Scene segment_label(std::string label) {
    return resolve_template_scene(text_record(std::move(label), 560, 16, theme::palette().ink));
}

Scene segmented_control() {
    Scene thumb;
    thumb.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            // Out of the row's flow, so the thumb takes no room among the segments.
            st.position = ui::Position::Absolute;
            st.border_radius = ui::Corners::all(ui::Val::px(PILL));
        })
        .insert(Thumb{});
    // Keeps the thumb from taking a press meant for a segment.
    glass_part(thumb).insert(ui::Pickable::ignore());
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.padding = ui::Edges::px(4);
            st.column_gap = ui::Val::px(2);
            st.margin = {ui::Val::px(2), ui::Val::px(2), ui::Val::px(0), ui::Val::px(0)};
            st.border_radius = ui::Corners::all(ui::Val::px(PILL));
        })
        .insert(SegmentedControl{})
        .insert(ui::RadioGroup{.self_update = true})
        .insert(ui::TabIndex{0});
    // Focused by Tab, the control is worked by the arrow keys as the kit's radio groups are.
    s.observe<ui::KeyEvent>(radio::step_choice);
    glass_part(s).child(std::move(thumb));
    return s;
}

Scene segment(std::string label) {
    SegmentValue v;
    v.min_height = 34;
    v.padding = {ui::Val::px(15.2f), ui::Val::px(15.2f), ui::Val::px(6.4f), ui::Val::px(6.4f)};
    v.radii = ui::Corners::all(ui::Val::px(PILL));
    v.children.push_back(segment_label(std::move(label)));
    return resolve_segment_scene(std::move(v));
}

void slide_segment_thumb(World& world) {
    const auto* time = world.try_resource<engine::Time>();
    // Without a clock the step is 0, and so is k. A slow frame of 0.2 s counts as 0.05 s, which
    // makes k = 1 - exp(-0.05 / 0.07), about 0.51, so the thumb still glides instead of jumping.
    const float dt = std::min(time ? time->delta_f32() : 0.0f, MAX_STEP);
    const float k = 1 - std::exp(-dt / THUMB_EASE);
    world.query<const SegmentedControl, const engine::Children>().each(
        [&](Entity control, const SegmentedControl&, const engine::Children& kids) {
            const ui::Node* control_node = ui::node_of(world, control);
            if (!control_node) return;
            const ui::Node* chosen = nullptr;
            for (Entity c : kids.list)
                if (world.has<Segment>(c) && world.has<ui::Checked>(c)) {
                    chosen = ui::node_of(world, c);
                    if (chosen) break;
                }
            // With no checked segment laid out, the thumb keeps its last place.
            if (!chosen) return;
            const Box target = target_box(*control_node, *chosen);
            for (Entity c : kids.list) {
                const Thumb* thumb = world.get<Thumb>(c);
                const ui::Style* style = world.get<ui::Style>(c);
                if (!thumb || !style) continue;
                // A thumb not placed yet starts from the target, so it appears there without
                // sliding in.
                const Box next = ease(thumb->placed.value_or(target), target, k);
                // An empty target clears the stored box, so the next real box is taken at once
                // rather than eased toward.
                world.set(c, Thumb{non_empty(target) ? std::optional<Box>(next) : std::nullopt});
                // Edits a copy of the whole style, so the corner radii and absolute position set
                // at build time survive.
                ui::Style st = *style;
                st.left = ui::Val::px(next[0]);
                st.top = ui::Val::px(next[1]);
                st.width = ui::Val::px(next[2] - next[0]);
                st.height = ui::Val::px(next[3] - next[1]);
                world.set(c, std::move(st));
            }
        });
}

} // namespace segmented

} // namespace velmor_client::glass
