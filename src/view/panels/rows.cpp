#include "view/panels/rows.hpp"

#include "view/scroll_bar.hpp"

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
    style.flex_basis = Val::px(0);
    style.min_width = Val::px(0);
    return at.child(UiNode{}, style);
}

Entity scrolling_list(const Spawner& at, float gap, float max_height) {
    Style style;
    style.flex_direction = FlexDirection::Column;
    style.row_gap = Val::px(gap);
    style.max_height = Val::px(max_height);
    style.overflow = Overflow::scroll_y();
    // Room for the rims and shadows of the buttons in the first and last rows, which the list clips.
    style.padding.top = Val::px(4);
    style.padding.bottom = Val::px(4);
    // Room at the right for the scroll bar, so that it never covers a row's button.
    style.padding.right = Val::px(14);
    // Its holder carries the scroll bar, which stays put while the list moves.
    Style holder;
    holder.flex_direction = FlexDirection::Column;
    const Entity holding = at.child(UiNode{}, holder);
    const Entity list = at.under(holding).child(UiNode{}, style, ScrollPosition{});
    scroll_bar(at.under(holding), list);
    return list;
}

Entity spacer(const Spawner& at) {
    Style style;
    style.flex_grow = 1;
    return at.child(UiNode{}, style);
}

} // namespace velmor_client::view
