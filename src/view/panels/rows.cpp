/*
 * Each helper fills a Style, spawns one bare node under the given spawner and returns its entity,
 * which callers then use as the parent of their own pieces.
 */
#include "view/panels/rows.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

Entity centred_row(const Spawner& at, float gap) {
    Style row;
    row.align_items = Align::Center;
    row.column_gap = Val::px(gap);
    return at.child(UiNode{}, row);
}

Entity column(const Spawner& at, float gap) {
    Style style;
    style.flex_direction = FlexDirection::Column;
    style.row_gap = Val::px(gap);
    return at.child(UiNode{}, style);
}

Entity growing_column(const Spawner& at, float gap) {
    Style style;
    style.flex_direction = FlexDirection::Column;
    style.row_gap = Val::px(gap);
    style.flex_grow = 1;
    // Growing from a zero basis with no minimum width lets long text wrap inside the column
    // instead of pushing its row neighbours out.
    style.flex_basis = Val::px(0);
    style.min_width = Val::px(0);
    return at.child(UiNode{}, style);
}

Entity spacer(const Spawner& at) {
    Style style;
    style.flex_grow = 1;
    return at.child(UiNode{}, style);
}

} // namespace velmor_client::view
