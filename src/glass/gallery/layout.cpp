/*
 * Supplies the containers the gallery's sections are composed of: a glass frame, a stage style,
 * and plain flex rows and columns. A section first makes its frame under the gallery's root, then
 * hangs rows or columns on it and spawns samples into those. The helpers work through Commands and
 * return the new entity's id, which can serve as a parent straight away.
 */
#include "glass/gallery/layout.hpp"

#include "glass/dress/colour.hpp"
#include "glass/gallery/surfaces.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Entity;

namespace {

Entity spawn_node(engine::Commands& commands, Entity parent, ui::Style style) {
    return commands.spawn(ui::UiNode{}, std::move(style)).set_parent(parent).id();
}

} // namespace

Entity build_gallery_section(engine::Commands& commands, Entity parent) {
    ui::Style frame;
    frame.width = ui::Val::px(FRAME_WIDTH);
    frame.padding = ui::Edges::px(24);
    frame.border_radius = ui::Corners::all(ui::Val::px(FRAME_RADIUS));
    frame.flex_direction = ui::FlexDirection::Column;
    frame.row_gap = ui::Val::px(16);
    return commands.spawn(ui::UiNode{}, std::move(frame), sheet_surface(1, false)).set_parent(parent).id();
}

// Inserted on a frame, this takes the place of the whole Style, so the width and corner radius are
// set here again to match the frame's.
ui::Style stage_style(float padding) {
    ui::Style stage;
    stage.width = ui::Val::px(FRAME_WIDTH);
    stage.height = ui::Val::px(300);
    stage.padding = ui::Edges::px(padding);
    stage.border_radius = ui::Corners::all(ui::Val::px(FRAME_RADIUS));
    return stage;
}

Entity sample_row(engine::Commands& commands, Entity parent) {
    ui::Style row;
    row.column_gap = ui::Val::px(12);
    row.align_items = ui::Align::Start;
    return spawn_node(commands, parent, std::move(row));
}

// Differs from sample_row only in the cross-axis alignment, which keeps controls of unequal height
// on one centre line.
Entity button_row(engine::Commands& commands, Entity parent) {
    ui::Style row;
    row.column_gap = ui::Val::px(12);
    row.align_items = ui::Align::Center;
    return spawn_node(commands, parent, std::move(row));
}

Entity wrap_row(engine::Commands& commands, Entity parent) {
    ui::Style row;
    row.flex_wrap = ui::FlexWrap::Wrap;
    row.row_gap = ui::Val::px(16);
    row.column_gap = ui::Val::px(32);
    row.align_items = ui::Align::Start;
    return spawn_node(commands, parent, std::move(row));
}

Entity sample_column(engine::Commands& commands, Entity parent, float width) {
    ui::Style column;
    column.width = ui::Val::px(width);
    column.flex_direction = ui::FlexDirection::Column;
    return spawn_node(commands, parent, std::move(column));
}

// The palette is read at the call, so a text already coloured with the result keeps it until its
// section is built again.
ui::Color label_colour() {
    const theme::Palette& p = theme::palette();
    return dress::soft_ink(p.ink, p.ink_muted);
}

} // namespace velmor_client::glass::gallery
