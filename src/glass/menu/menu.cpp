/*
 * Builds menu rows and the popovers that hold them. A popover comes as two sibling scenes, trigger
 * then sheet, without a parent: the caller puts both under a disclosure node. Activating the
 * trigger or a row runs an observer of the disclosure module, so no open state is kept here, and
 * `open` merely sets the sheet's first display.
 */
#include "glass/menu/menu.hpp"

#include "glass/button/button.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/scenes/scenes.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::menu {

using engine::Scene;
namespace ui = engine::ui;

namespace {

// Row labels take their ink from the row's look; the palette's ink is only their first colour.
Scene row_label(const std::string& text) {
    TextRecord record = text_record(text, 500, 16, theme::palette().ink);
    record.block.font.line_height = engine::text::LineHeight::px(22);
    return resolve_template_scene(std::move(record));
}

} // namespace

Scene menu_row_scene(Scene label, bool danger) {
    Scene row;
    row.insert(ui::UiNode{})
        .patch<ui::Style>([](ui::Style& s) {
            // One label line of 22 px plus 7.2 px of padding above and below makes 36.4 px, so a
            // one-line row sits exactly at this minimum; the three numbers belong together.
            s.min_height = ui::Val::px(36.4f);
            s.padding = ui::Edges::axes(ui::Val::px(12), ui::Val::px(7.2f));
            s.border_radius = ui::Corners::all(ui::Val::px(20.4f));
            s.align_items = ui::Align::Center;
        })
        .insert(MenuItem{danger});
    pressable(row);
    glass_part(row);
    return row.child(std::move(label)).observe<ui::Activate>(disclosure::close_disclosure);
}

Scene menu_item(const std::string& label, bool danger) { return menu_row_scene(row_label(label), danger); }

std::vector<Scene> shadow_box_scene(const std::string& name, bool open, BoxMeasures m) {
    Scene trigger = button::button_with_label({name, 1, button::SECONDARY})
                        .insert(disclosure::Own{})
                        .observe<ui::Activate>(disclosure::disclosure_from_child);
    Scene sheet;
    sheet.insert(ui::UiNode{})
        .patch<ui::Style>([open, m](ui::Style& s) {
            s.position = ui::Position::Absolute;
            s.display = open ? ui::Display::Flex : ui::Display::None;
            s.min_width = ui::Val::px(m.width);
            // With the minimum above, this lets the menu grow from 208 to 352 px and the details
            // panel from 304 to 352 px.
            s.max_width = ui::Val::px(BOX_MAX_WIDTH);
            s.padding = ui::Edges::px(m.padding);
            s.row_gap = ui::Val::px(m.gap);
            // Being a column is what makes `row_gap` the space between one row and the next.
            s.flex_direction = ui::FlexDirection::Column;
            s.border_radius = ui::Corners::all(ui::Val::px(BOX_RADIUS));
        })
        .insert(disclosure::Sheet{})
        .insert(lift::Lifted{})
        .insert(lift::Beside{0, BOX_GAP_TO_TRIGGER, true});
    glass_part(sheet).insert(disclosure::Seat{}).insert(disclosure::Own{});
    std::vector<Scene> list;
    list.push_back(std::move(trigger));
    list.push_back(std::move(sheet));
    return list;
}

std::vector<Scene> menu_panel(const std::string& name, bool open) { return shadow_box_scene(name, open, {208, 6, 1}); }

std::vector<Scene> details_panel(const std::string& name, bool open) {
    return shadow_box_scene(name, open, {304, 16, 0});
}

} // namespace velmor_client::glass::menu
