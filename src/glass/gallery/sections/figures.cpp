/*
 * Builds the figure samples: cards in a grid, stat columns with a coloured change line, and
 * progress bars and meters. Each kind of card is described by a plain struct held in a small
 * table, and a builder turns each entry into a scene that is spawned straight into its row. Empty
 * strings in the tables are meaningful: shown maps them to a display of None, so one builder
 * serves cards with and without that text. The bars carry no width of their own here and are put
 * in columns instead.
 */
#include "glass/card/look.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/progress/progress.hpp"
#include "glass/scenes/parts.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>
#include <engine/unicode.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmor_client::glass::gallery {

namespace {

namespace ui = engine::ui;
using engine::Scene;

struct FigureCard {
    float width;
    std::string overline; // empty ones are not laid out
    std::string title;
    std::string body;
    std::uint8_t card_kind; // not 0: the card lifts under the pointer
    std::string caption;
    // When unset, no dress::State is added and the card's look is left to the pointer. The
    // "Lifted" sample sets it to show the hovered look at rest.
    std::optional<std::uint8_t> look;
};

struct StatCard {
    std::string label;
    std::string value;
    std::string delta; // empty: no delta line
    std::uint8_t kind; // the delta's colour
};

// None removes the node from layout, where a transparent or empty one would still take up space
// and a gap.
ui::Display shown(const std::string& text) { return text.empty() ? ui::Display::None : ui::Display::Flex; }

// A grid cell on the given row line, not laid out when it has nothing to show.
Scene cell(Scene content, const std::string& text, int line) {
    // The text comes in beside the content because the content is already a built scene and can't
    // be asked whether it is empty. The display is worked out now and captured by value, so the
    // style patch keeps no reference to the text.
    return Scene()
        .insert(ui::UiNode{})
        .patch<ui::Style>([display = shown(text), line](ui::Style& s) {
            s.display = display;
            s.grid_row = ui::GridPlacement::at(std::int16_t(line));
        })
        .child(std::move(content));
}

// The card: the texts it has take the grid's rows from the top, the body in the card's foot, and
// the caption after them.
Scene figure_card(const FigureCard& card) {
    const theme::Palette& p = theme::palette();
    const int title_line = 1 + !card.overline.empty();
    const int body_line = 2 + !card.overline.empty() + !card.title.empty();
    // The padding and the Foot marker go on the same node that cell hides, so a card without a
    // body loses the foot's 11.4 px of padding as well.
    Scene foot = cell(words({card.body, 400, 16, 22, 0, p.ink}), card.body, body_line)
                     .patch<ui::Style>([](ui::Style& s) { s.padding.top = ui::Val::px(11.4f); })
                     .insert(card::Foot{});
    glass_part(foot);
    Scene root = Scene()
                     .insert(ui::UiNode{})
                     .patch<ui::Style>([width = card.width](ui::Style& s) {
                         s.display = ui::Display::Grid;
                         // Keeps the rows packed at the top if the row stretches the card taller
                         // than its content.
                         s.align_content = ui::AlignContent::Start;
                         s.padding = ui::Edges::px(17.6f);
                         s.row_gap = ui::Val::px(9.6f);
                         s.border_radius = ui::Corners::all(ui::Val::px(26.4f));
                         s.width = ui::Val::px(width);
                     })
                     .insert(card::Card{card.card_kind != 0})
                     .patch<ui::Button>([](ui::Button&) {})
                     .patch<ui::HoverFlag>([](ui::HoverFlag&) {});
    glass_part(root);
    // Added only when a look is given, so that the other cards carry no fixed state.
    if (card.look) root.insert(dress::State{*card.look});
    return root
        .child(cell(words({engine::unicode::upper(card.overline), 700, 10.24f, 14, 0.819f, label_colour()}),
                    card.overline, 1))
        .child(cell(words({card.title, 650, 16.8f, 23, -0.252f, p.ink}), card.title, title_line))
        .child(std::move(foot))
        .child(words({card.caption, 400, 13.12f, 19.68f, 0, label_colour()}));
}

// The codes match StatCard::kind: in the table below, 2 colours "+2.8%" as a success and 4 colours
// "+4" as a danger. The sign of the text plays no part.
ui::Color delta_colour(std::uint8_t kind) {
    const theme::Palette& p = theme::palette();
    switch (kind) {
    case 1: return p.accent;
    case 2: return p.success;
    case 3: return p.warning;
    case 4: return p.danger;
    // Covers 0 and values above 4, so an unknown kind still gets a readable, neutral colour.
    default: return label_colour();
    }
}

Scene stat_card(const StatCard& stat) {
    const theme::Palette& p = theme::palette();
    return Scene()
        .insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            // A minimum and not a fixed width, so a longer value widens its column instead of
            // being held to 112 px.
            s.min_width = ui::Val::px(112);
            s.row_gap = ui::Val::px(2.88f);
            s.flex_direction = ui::FlexDirection::Column;
        })
        .child(words({engine::unicode::upper(stat.label), 400, 10.88f, 15, 0.544f, label_colour()}))
        .child(words({stat.value, 700, 26.4f, 36, -0.924f, p.ink}))
        .child(words({stat.delta, 700, 13.333f, 18, 0, delta_colour(stat.kind)})
                   .patch<ui::Style>([display = shown(stat.delta)](ui::Style& s) { s.display = display; }));
}

} // namespace

void figures_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);

    const std::array<FigureCard, 3> cards{{
        {220, "Plan", "Team", "Renews in May", 0, "Up to ten people.", std::nullopt},
        {160, "", "Pressed", "", 1, "Hover lifts it.", std::nullopt},
        {160, "", "Lifted", "", 1, "Under the pointer.", dress::HOVERED},
    }};
    const engine::Entity card_row = sample_row(commands, frame);
    // The cards set their own width from the table, so they need no sample column around them.
    for (const FigureCard& card : cards) commands.spawn_scene(figure_card(card), card_row);

    const std::array<StatCard, 3> stats{{
        {"Visitors", "12,408", "+2.8%", 2},
        {"Errors", "13", "+4", 4},
        {"Latency", "182 ms", "", 0},
    }};
    const engine::Entity stat_row = sample_row(commands, frame);
    for (const StatCard& stat : stats) commands.spawn_scene(stat_card(stat), stat_row);

    const engine::Entity progress_row = sample_row(commands, frame);
    commands.spawn_scene(progress::progress_bar("Uploading", {64, 100}), sample_column(commands, progress_row, 220));
    // The same meter twice, at 42 and at 88 of 100, so that a low and a high level can be
    // compared.
    commands.spawn_scene(progress::level_meter("Storage", {42, 100}), sample_column(commands, progress_row, 220));
    commands.spawn_scene(progress::level_meter("Storage", {88, 100}), sample_column(commands, progress_row, 220));
}

} // namespace velmor_client::glass::gallery
