/*
 * Spawns the lasting skeleton of the window: the grid root with sidebar and main column, the
 * camera that draws the interface, and the layer for panels. The Region nodes start out empty as
 * slots for content, while Part marks the nodes whose display and width fit_to_window adjusts
 * later. The composer's field and send button are built here directly, so they are not part of a
 * region's rebuilding.
 */
#include "view/layout.hpp"

#include "app/tap.hpp"
#include "glass/paint/quad.hpp"
#include "glass/plate/look.hpp"
#include "theme/hairline.hpp"
#include "theme/palette.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/glass.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

namespace {

Style column() {
    Style s;
    s.flex_direction = FlexDirection::Column;
    return s;
}

Entity sidebar(const Spawner& at) {
    Style s = column();
    // This is the wide layout's width; fit_to_window changes it to the full window width when
    // narrow.
    s.width = Val::px(SIDEBAR_WIDTH);
    s.flex_shrink = 0;
    // Clipping keeps the scrolling rows inside the rounded corners.
    s.overflow = Overflow::clip();
    s.border_radius = Corners::all(Val::px(24));
    const Entity bar = at.child(UiNode{}, s, Part{Part::Sidebar});
    add_pane(at.world, bar);

    Style head;
    head.align_items = Align::Center;
    head.column_gap = Val::px(12);
    head.padding = {Val::px(16), Val::px(16), Val::px(16), Val::px(10)};
    head.flex_shrink = 0;
    at.under(bar).child(UiNode{}, head, Region{Region::SidebarHead}, Grip{});

    Style list = column();
    list.flex_grow = 1;
    // With a zero basis and no minimum height the list takes the height left by head and foot and
    // scrolls, instead of growing with its rows and pushing the foot out.
    list.flex_basis = Val::px(0);
    list.min_height = Val::px(0);
    list.overflow = Overflow::scroll_y();
    list.padding = {Val::px(8), Val::px(8), Val::px(0), Val::px(8)};
    list.row_gap = Val::px(1);
    at.under(bar).child(UiNode{}, list, ScrollPosition{}, Region{Region::List});

    Style foot;
    foot.align_items = Align::Center;
    foot.column_gap = Val::px(10);
    foot.padding = Edges::px(12);
    // Edges run left, right, top, bottom, so this draws a line along the top alone.
    foot.border = {Val::px(0), Val::px(0), Val::px(1), Val::px(0)};
    foot.flex_shrink = 0;
    at.under(bar).child(UiNode{}, foot, theme::Hairline{}, BorderColor{theme::hairline_color(dark())},
                        Region{Region::SidebarFoot});
    return bar;
}

// The box is a Shell, so its outline shows the field's focus, and a Part, so it hides when nothing
// can be written.
void composer(const Spawner& at) {
    Style pane = column();
    pane.row_gap = Val::px(6);
    pane.padding = {Val::px(18), Val::px(8), Val::px(8), Val::px(8)};
    pane.border_radius = Corners::all(Val::px(26));
    pane.flex_shrink = 0;
    const Entity box = at.child(UiNode{}, pane, Shell{}, Part{Part::Composer});
    add_pane(at.world, box);

    Style asks;
    asks.flex_wrap = FlexWrap::Wrap;
    asks.align_items = Align::Center;
    asks.row_gap = Val::px(6);
    asks.column_gap = Val::px(6);
    at.under(box).child(UiNode{}, asks, Region{Region::Asks});

    Style row;
    // Aligning to the end keeps the send button at the bottom while the field grows upward line by
    // line.
    row.align_items = Align::End;
    row.column_gap = Val::px(10);
    const Entity input_row = at.under(box).child(UiNode{}, row);

    Style field_box;
    field_box.flex_grow = 1;
    field_box.flex_basis = Val::px(0);
    field_box.min_width = Val::px(0);
    // This caps the field's box in pixels, on top of the limit of six lines set by
    // fit_field_lines.
    field_box.max_height = Val::px(160);
    field_box.padding = {Val::px(0), Val::px(0), Val::px(9), Val::px(9)};
    field_box.overflow = Overflow::clip();
    const Entity holder = at.under(input_row).child(UiNode{}, field_box);
    field_with_hint(at.under(holder), app::Field{app::Field::Composer}, {}, "Message", 1, 15);

    Style send;
    send.width = Val::px(40);
    send.height = Val::px(40);
    send.border_radius = Corners::max();
    send.align_items = Align::Center;
    send.justify_content = Justify::Center;
    send.flex_shrink = 0;
    // Being a Button also keeps a press here from counting as a drag of the window, since
    // drags_window stops at controls before it reaches the root's Grip.
    const Entity button =
        at.under(input_row).child(UiNode{}, send, glass::plate::Plate{action_blue(), std::nullopt, white()},
                                  HoverFlag{}, engine::ui::Button{}, app::Tap{app::Tap::Send{}});
    add_glyph(at.world, button, "arrow-up", white(), 18);
}

} // namespace

// Each call spawns a complete new set of nodes and a camera without looking for existing ones, so
// it is meant to run once per world.
void spawn_layout(engine::World& world) {
    Style root_style;
    root_style.width = Val::percent(100);
    root_style.height = Val::percent(100);
    root_style.min_width = Val::px(0);
    root_style.column_gap = Val::px(GRID_GAP);
    // The root's padding is left unset because lay_out_regions writes it from the insets. The Grip
    // makes the gaps between the panes count as draggable.
    const Entity root = world.spawn(UiNode{}, root_style, Part{Part::Root}, Grip{});
    const Spawner at{world, root};
    sidebar(at);

    Style main = column();
    main.flex_grow = 1;
    main.flex_basis = Val::px(0);
    main.min_width = Val::px(0);
    main.row_gap = Val::px(12);
    const Entity main_column = at.child(UiNode{}, main, Part{Part::Main});

    Style head;
    head.align_items = Align::Center;
    head.min_height = Val::px(64);
    head.column_gap = Val::px(12);
    head.padding = {Val::px(16), Val::px(16), Val::px(12), Val::px(12)};
    head.border_radius = Corners::all(Val::px(22));
    head.flex_shrink = 0;
    // The head is both a Part, hidden when nothing is open, and a Region, refilled by content.
    const Entity head_pane =
        at.under(main_column).child(UiNode{}, head, Part{Part::Head}, Region{Region::Head}, Grip{});
    add_pane(world, head_pane);

    Style timeline = column();
    timeline.flex_grow = 1;
    timeline.flex_basis = Val::px(0);
    timeline.min_height = Val::px(0);
    timeline.overflow = Overflow::scroll_y();
    timeline.padding = {Val::px(14), Val::px(14), Val::px(0), Val::px(0)};
    timeline.border_radius = Corners::all(Val::px(22));
    at.under(main_column).child(UiNode{}, timeline, ScrollPosition{}, Region{Region::Timeline});
    composer(at.under(main_column));

    engine::Camera camera;
    // The camera draws after those of lower order and does not clear, so what they drew remains
    // visible behind the glass.
    camera.order = 1;
    camera.active = true;
    camera.clear = engine::ClearColorConfig::no_clear();
    const Entity ui_camera = world.spawn(engine::UiCamera{}, std::move(camera), glass::paint::Painter{});

    Style layer;
    layer.display = Display::Grid;
    layer.position = Position::Absolute;
    layer.width = Val::percent(100);
    layer.height = Val::percent(100);
    layer.grid_template_rows = {GridTrack::flex(1)};
    layer.grid_template_columns = {GridTrack::flex(1)};
    // The layer is a root of its own rather than a child of the grid, so it stays visible when
    // sign-in hides the grid. The z index lifts it above the panes, and ignoring picking lets
    // presses through wherever no panel covers them.
    world.spawn(UiNode{}, layer, GlobalZIndex{10}, TargetCamera{ui_camera}, Pickable::ignore(), Region{Region::Panel});
}

} // namespace velmor_client::view
