/*
 * Builds the node trees of bars and meters, then keeps them up to date from the Level on their
 * root. The builders leave the fill widths unset and the readings blank; show_progress writes them
 * once it sees a changed Level. It finds its targets by the Filled, Bar and Reading markers among
 * the root's descendants, so those nodes must stay beneath the entity that holds the Level.
 */
#include "glass/progress/progress.hpp"

#include <engine/ecs.hpp>

#include "glass/dress/colour.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/scenes/text.hpp"
#include "glass/words/words.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor_client::glass::progress {

using engine::Entity;
using engine::Scene;
namespace ui = engine::ui;

namespace {

// The fill never quite vanishes, so the bar's width (its inverse) stays finite.
constexpr float FLOOR = 0.0001f;

// The labels' quieter ink, taken when the widget is built.
theme::Color name_ink() {
    const theme::Palette& p = theme::palette();
    return dress::soft_ink(p.ink, p.ink_muted);
}

Scene label(std::string text, theme::Color colour) {
    return resolve_template_scene(text_record(std::move(text), 400, 11.52f, colour));
}

// The text starts empty and is written by show_progress; the flag decides whether that is the
// percentage or the value.
Scene reading(bool value) { return label({}, theme::palette().ink).insert(Reading{value}); }

// Takes the full width of its parent up to max_width px. The Level inserted here makes this entity
// the one show_progress starts from.
Scene root(Level level, float max_width) {
    return Scene()
        .insert(ui::UiNode{})
        .patch<ui::Style>([max_width](ui::Style& s) {
            s.width = ui::Val::percent(100);
            s.max_width = ui::Val::px(max_width);
        })
        .insert(level);
}

} // namespace

float fraction(const Level& level) {
    constexpr float eps = std::numeric_limits<float>::epsilon();
    // The comparison is also false for a NaN maximum, so zero, negative and NaN all become eps and
    // the division never has a zero divisor. A value of 5 with maximum 0 therefore clamps to 1,
    // while 0 with maximum 0 gives 0.
    const float top = level.maximum > eps ? level.maximum : eps;
    const float p = level.value / top;
    // NaN comes from a NaN value or from infinity over infinity. It has to be caught here, since
    // clamp would let it through to the widths and to lround.
    if (std::isnan(p)) return 0;
    return std::clamp(p, 0.0f, 1.0f);
}

// Three nested nodes: the pill, the clipping track and the bar. The track is narrowed to the
// fraction while the bar is widened by the inverse, so the bar keeps the groove's full width and
// is cut off rather than squashed.
Scene groove() {
    Scene bar;
    bar.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            // Out of the flow, the bar can be wider than the track without taking part in its
            // layout.
            s.position = ui::Position::Absolute;
            s.height = ui::Val::percent(100);
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Bar{});
    Scene track;
    track.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.height = ui::Val::percent(100);
            s.overflow = ui::Overflow::clip();
        })
        .insert(Filled{})
        .child(std::move(glass_part(bar)));
    Scene pill;
    pill.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            s.height = ui::Val::px(8);
            s.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(Groove{});
    return glass_part(pill).child(std::move(track));
}

Scene progress_bar(std::string text, Level level) {
    return root(level, 256)
        .patch<ui::Style>([](ui::Style& s) {
            s.flex_direction = ui::FlexDirection::Column;
            s.row_gap = ui::Val::px(7.68f);
        })
        .child(Scene()
                   .insert(ui::UiNode{})
                   .patch<ui::Style>([](ui::Style& s) { s.justify_content = ui::Justify::SpaceBetween; })
                   .child(label(std::move(text), name_ink()))
                   .child(reading(false)))
        .child(groove());
}

Scene level_meter(std::string text, Level level) {
    return root(level, 272)
        .patch<ui::Style>([](ui::Style& s) {
            s.align_items = ui::Align::Center;
            s.column_gap = ui::Val::px(10.4f);
        })
        .child(label(std::move(text), name_ink()))
        .child(Scene()
                   .insert(ui::UiNode{})
                   .patch<ui::Style>([](ui::Style& s) {
                       // The wrapper takes the space the two texts leave over, and the minimum
                       // keeps the groove from shrinking below 80 px beside long ones.
                       s.min_width = ui::Val::px(80);
                       s.flex_grow = 1;
                       s.flex_direction = ui::FlexDirection::Column;
                   })
                   .child(groove()))
        .child(reading(true));
}

void show_progress(engine::World& world) {
    // The levels are copied out first, because the loop below needs mutable access to the world
    // and should not run inside the query.
    std::vector<std::pair<Entity, Level>> changed;
    world.query<const Level>().changed<Level>().each([&](Entity e, const Level& l) { changed.emplace_back(e, l); });
    for (const auto& [e, level] : changed) {
        const float p = fraction(level);
        // At a fraction of 0.25 the track is 25% of the groove and the bar 400% of the track,
        // which is the whole groove again. At 0 the floor gives 0.01% and 1000000% instead of a
        // division by zero.
        const float f = std::max(p, FLOOR);
        // Rounds to the nearest whole, so 2 of 3 reads 67% and 0.996 already reads 100%.
        const long percent = std::lround(p * 100);
        // Not clamped, unlike the fraction: 12 with a maximum of 10 fills the groove, yet the
        // meter's reading is given 12.
        const float value = std::isnan(level.value) ? 0.0f : level.value;
        for (Entity d : world.descendants(e)) {
            const bool bar = world.has<Bar>(d);
            if (ui::Style* s = bar || world.has<Filled>(d) ? world.get_mut<ui::Style>(d) : nullptr)
                s->width = ui::Val::percent(bar ? 100 / f : f * 100);
            const Reading* r = world.get<Reading>(d);
            if (!r || !world.has<ui::TextBlock>(d)) continue;
            world.get_mut<ui::TextBlock>(d)->text =
                r->value ? words::number_text(value) : std::to_string(percent) + "%";
        }
    }
}

} // namespace velmor_client::glass::progress
