#include "glass/stepper/stepper.hpp"

#include "glass/dress/colour.hpp"
#include "glass/dress/spring.hpp"
#include "glass/paint/surface.hpp"
#include "glass/words_pending.hpp"
#include "theme/palette.hpp"

#include <engine/ecs/query.hpp>

#include <unordered_set>

namespace velmor_client::glass::stepper {

namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

namespace {

Scene text_line(std::string text, float weight, float size, float line_height, ui::Color colour) {
    engine::text::TextFont font = theme::text_font(weight, size);
    font.line_height = engine::text::LineHeight::px(line_height);
    return Scene().insert(ui::UiNode{}).insert(ui::TextBlock{
        .text = std::move(text), .font = font, .line_break = engine::text::LineBreak::None, .color = colour});
}

Scene glass_part(Scene scene) {
    return scene.insert(paint::Surface{}).insert(dress::Spring{}).insert(ui::NodeTransform{});
}

// Written only when it changes, so a resting stepper marks nothing.
void show(World& world, Entity e, bool shown) {
    const ui::Style* style = world.get<ui::Style>(e);
    const auto display = shown ? ui::Display::Flex : ui::Display::None;
    if (style && style->display == display) return;
    ui::Style next = style ? *style : ui::Style{};
    next.display = display;
    world.insert(e, next);
}

void draw_step(World& world, Entity step, std::uint8_t state, bool last, std::size_t number) {
    const bool done = state == DONE;
    for (Entity d : world.descendants(step)) {
        if (world.get<Disc>(d)) world.set(d, Disc{state});
        const bool count = world.get<Count>(d) != nullptr;
        const bool tick = world.get<Tick>(d) != nullptr;
        if (world.get<Line>(d) && !count && !tick) {
            world.set(d, Line{state});
            show(world, d, !last);
        }
        if (count || tick) {
            show(world, d, count ? !done : done);
            if (count)
                if (const ui::TextBlock* text = world.get<ui::TextBlock>(d)) {
                    const std::string digits = std::to_string(number);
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

    const bool has_caption = !caption.empty();
    Scene caption_line = text_line(std::move(caption), 400, 9.6f, 13, dress::soft_ink(p.ink, p.ink_muted));
    if (!has_caption) caption_line.patch<ui::Style>([](ui::Style& s) { s.display = ui::Display::None; });

    return Scene()
        .insert(ui::UiNode{})
        .insert(root)
        .insert(ui::Button{})
        .insert(ui::HoverFlag{})
        .insert(ui::TabIndex{0})
        .child(glass_part(Scene().insert(ui::UiNode{}).insert(line).insert(Line{UPCOMING})))
        .child(glass_part(Scene().insert(ui::UiNode{}).insert(disc).insert(Disc{UPCOMING}))
                   .child(text_line("", 400, 9.92f, 14, p.ink).insert(Count{}))
                   .child(words::glyph_pending("check", p.ink, 10).insert(Tick{})))
        .child(Scene()
                   .insert(ui::UiNode{})
                   .insert(texts)
                   .child(text_line(std::move(title), 700, 10.88f, 15, p.ink))
                   .child(std::move(caption_line)));
}

void draw_steppers(World& world) {
    std::vector<std::pair<Entity, std::uint64_t>> steppers;
    world.query<const Stepper>().changed<Stepper>().each(
        [&](Entity e, const Stepper& s) { steppers.emplace_back(e, s.current_step); });
    world.query<const Stepper, const engine::Children>().changed<engine::Children>().each(
        [&](Entity e, const Stepper& s, const engine::Children&) { steppers.emplace_back(e, s.current_step); });
    std::unordered_set<Entity> done;
    for (const auto& [stepper, current] : steppers) {
        if (!done.insert(stepper).second) continue;
        const std::vector<Entity> steps(world.children(stepper).begin(), world.children(stepper).end());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::uint8_t state = i < current ? DONE : i == current ? CURRENT : UPCOMING;
            draw_step(world, steps[i], state, i + 1 == steps.size(), i + 1);
        }
    }
}

} // namespace velmor_client::glass::stepper
