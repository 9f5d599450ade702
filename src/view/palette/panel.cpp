/*
 * Spawns the go-to panel's three parts from top to bottom: the search field on its plate, an empty
 * column and a row of key hints. The column is only a place to fill: search_names finds it by its
 * Region and the field by app::Field::Search, then draws the rows.
 */
#include "glass/plate/look.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/palette/palette.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

void key_hint(const Spawner& at, std::string key, std::string word) {
    Style row;
    row.align_items = Align::Center;
    row.column_gap = Val::px(6);
    const Entity item = at.child(UiNode{}, row);
    key_hints(at.under(item), std::move(key));
    label(at.under(item), std::move(word), 450, 11, secondary());
}

} // namespace

void build_goto_panel(const Spawner& sheet) {
    Style box;
    box.padding = Edges::axes(Val::px(14), Val::px(11));
    box.border_radius = Corners::all(Val::px(14));
    const Entity plate =
        sheet.child(UiNode{}, box, glass::plate::Plate{well_fill(), well_edge(), std::nullopt}, Shell{});
    field_with_hint(sheet.under(plate), app::Field{app::Field::Search}, "", "Go to someone, a group, or a command…", 1,
                    15);

    Style list;
    list.flex_direction = FlexDirection::Column;
    list.row_gap = Val::px(2);
    // Without this region search_names finds nowhere to draw, and returns before it has focused
    // the field.
    sheet.child(UiNode{}, list, Region{Region::Results});

    Style hints;
    hints.align_items = Align::Center;
    hints.column_gap = Val::px(14);
    const Entity row = sheet.child(UiNode{}, hints);
    key_hint(sheet.under(row), "↑ ↓", "choose");
    key_hint(sheet.under(row), "Return", "go");
    key_hint(sheet.under(row), "Esc", "close");
}

} // namespace velmor_client::view
