/*
 * Composes the gallery's bar samples from small scene helpers and spawns them into four centred
 * rows on one frame. Tool bars and dock start from the same boxed glass panel and differ in the
 * component and direction laid over it. The tabs are built in two halves, a strip and a list of
 * labelled panes, joined under one Tabs node. The helpers only describe scenes; bars_section
 * chooses the numbers and queues the spawning.
 */
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/button/button.hpp"
#include "glass/dock/dock.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/gallery/surfaces.hpp"
#include "glass/pagination/pagination.hpp"
#include "glass/scenes/panel.hpp"
#include "glass/scenes/parts.hpp"
#include "glass/tabs/tabs.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

#include <array>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Scene;

namespace {

// An empty marker with no data, so two of them always compare equal.
struct ToolBar {
    bool operator==(const ToolBar&) const = default;
};

// A bar's glass panel: the regular sheet, items centred across.
BoxedPanel bar_panel(float padding, float gap, float radius) {
    // The one gap is given twice, so a bar keeps the same spacing whether its buttons run in a row
    // or a column.
    return {ui::Edges::px(padding), gap, gap, radius, sheet_surface(1, false)};
}

// The tool bar: the panel laid out as a row or a column.
Scene resolve_bars_inner_scene(BoxedPanel panel, ui::FlexDirection direction) {
    Scene s;
    // The empty patch changes no field; it is there to put the component on the node.
    s.patch<ToolBar>([](ToolBar&) {}).base(gallery_boxed_scene_a(std::move(panel)));
    s.patch<ui::Style>([direction](ui::Style& st) { st.flex_direction = direction; });
    return s;
}

Scene resolve_bars_scene_c(BoxedPanel panel, ui::FlexDirection direction, std::vector<Scene> buttons) {
    return resolve_bars_inner_scene(std::move(panel), direction).children(std::move(buttons));
}

// The dock: its buttons rise under the pointer.
Scene resolve_bars_scene_a(BoxedPanel panel, std::vector<Scene> buttons) {
    Scene s;
    s.patch<dock::Dock>([](dock::Dock&) {}).base(gallery_boxed_scene_a(std::move(panel)));
    return s.children(std::move(buttons));
}

Scene quiet_icon(std::string_view icon) { return button::button(icon, 1, button::QUIET); }

// One tab's pane: hidden until the tabs show it, padded above and below.
Scene resolve_bars_scene_e(std::string label, float top, float bottom, std::vector<Scene> content) {
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([top, bottom](ui::Style& st) {
            st.display = ui::Display::None;
            st.flex_direction = ui::FlexDirection::Column;
            st.padding.top = ui::Val::px(top);
            st.padding.bottom = ui::Val::px(bottom);
        })
        .patch<tabs::Tab>([label = std::move(label)](tabs::Tab& t) { t.label = label; });
    return s.children(std::move(content));
}

// The tab strip: a segmented control with its own padding, at the start of the column.
Scene gallery_overview_chip_scene(float padding) {
    // Patching keeps the control's other style values. In the tabs' column the cross axis is
    // horizontal, so aligning to the start leaves the strip at its own width instead of stretching
    // it across.
    return segmented::segmented_control().patch<ui::Style>([padding](ui::Style& st) {
        st.padding = ui::Edges::px(padding);
        st.align_self = ui::Align::Start;
    });
}

// The tabs: the strip first, then the panes.
Scene resolve_bars_scene_b(Scene strip, std::vector<Scene> panes) {
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) { st.flex_direction = ui::FlexDirection::Column; })
        .patch<tabs::Tabs>([](tabs::Tabs&) {})
        .child(std::move(strip));
    return s.children(std::move(panes));
}

// Pagination on a glass pill.
Scene resolve_bars_scene_d(pagination::Pagination pages) {
    // The radius of 999 px is far more than half the bar's height, which is what rounds the ends
    // fully whatever size the content takes.
    Scene s;
    s.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& st) {
            st.padding = ui::Edges::px(4);
            st.column_gap = ui::Val::px(2);
            st.border_radius = ui::Corners::all(ui::Val::px(999));
        })
        .insert(pages);
    return glass_part(s);
}

} // namespace

// Two tool bars and a dock; tabs; two paginations; breadcrumbs.
void bars_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);

    const engine::Entity bars = button_row(commands, frame);
    // Scenes are pushed one at a time so that they are moved into the vector; a braced list would
    // copy them.
    std::vector<Scene> first;
    first.push_back(quiet_icon("plus"));
    first.push_back(quiet_icon("minus"));
    first.push_back(button::button_with_label({"Share", 1, button::QUIET}));
    commands.spawn_scene(resolve_bars_scene_c(bar_panel(4.8f, 3.2f, 999), ui::FlexDirection::Row, std::move(first)),
                         bars);
    std::vector<Scene> docked;
    for (const char* icon : {"home", "search", "settings"}) docked.push_back(quiet_icon(icon));
    commands.spawn_scene(resolve_bars_scene_a(bar_panel(6.4f, 3.2f, 999), std::move(docked)), bars);
    std::vector<Scene> upright;
    upright.push_back(quiet_icon("plus"));
    upright.push_back(quiet_icon("minus"));
    // The upright bar has the padding and gap of the first one, 4.8 and 3.2, but a radius of 31.2
    // in place of 999.
    commands.spawn_scene(
        resolve_bars_scene_c(bar_panel(4.8f, 3.2f, 31.2f), ui::FlexDirection::Column, std::move(upright)), bars);

    const engine::Entity tabs_row = button_row(commands, frame);
    std::vector<Scene> panes;
    for (const char* label : {"Overview", "Activity", "Settings", "Billing"}) {
        std::vector<Scene> content;
        // The list is empty only on the first pass, so the Overview pane alone receives a text.
        // The other three keep their label and padding but have no content. The test must come
        // before the push below, which ends that condition.
        if (panes.empty()) content.push_back(words({"Overview of the velmour.", 400, 16, 22, 0, theme::palette().ink}));
        panes.push_back(resolve_bars_scene_e(label, 17.6f, 4, std::move(content)));
    }
    // The strip is handed over without segments; the labels travel on the panes' Tab components.
    commands.spawn_scene(resolve_bars_scene_b(gallery_overview_chip_scene(3), std::move(panes)), tabs_row);

    const engine::Entity pages = button_row(commands, frame);
    commands.spawn_scene(resolve_bars_scene_d({1, 5}), pages);
    commands.spawn_scene(resolve_bars_scene_d({6, 12}), pages);

    const engine::Entity trail = button_row(commands, frame);
    commands.spawn_scene(breadcrumbs::breadcrumbs_scene({"Velmor", "Town", "Plot 12"}, trail));
}

} // namespace velmor_client::glass::gallery
