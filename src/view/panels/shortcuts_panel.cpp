/*
 * Lists the described entries of `app::SHORTCUTS` in table order, each as a row with its text
 * first and its keys after it. The table is the only source, so a new entry with a description
 * appears without a change here.
 */
#include "view/panels/shortcuts_panel.hpp"

#include "app/shortcuts.hpp"
#include "view/blocks.hpp"
#include "view/colours.hpp"
#include "view/panels/panel_parts.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

void build_shortcuts_panel(const Spawner& sheet) {
    panel_title(sheet, "Keyboard shortcuts");
    Style column;
    column.flex_direction = FlexDirection::Column;
    column.row_gap = Val::px(4);
    const Entity list = sheet.child(UiNode{}, column);
    // Rows without a description are second ways to the same thing, or keys of one field.
    for (const app::Shortcut& row : app::SHORTCUTS) {
        if (!row.description) continue;
        Style line;
        line.align_items = Align::Center;
        line.column_gap = Val::px(12);
        line.padding = Edges::axes(Val::px(0), Val::px(3));
        const Entity at = sheet.under(list).child(UiNode{}, line);
        const Entity text = label(sheet.under(at), std::string(*row.description), 450, 13, soft_ink(), Wrap::Yes);
        // The style is changed after spawning, which relies on `label` returning a node that has
        // one. Growing from a zero basis fills the row, so the keys line up at the right edge.
        Style& grows = *sheet.world.get_mut<Style>(text);
        grows.flex_grow = 1;
        grows.flex_basis = Val::px(0);
        grows.min_width = Val::px(0);
        key_hints(sheet.under(at), app::key_label(row.key, row.ctrl, row.shift, row.alt));
    }
}

} // namespace velmor_client::view
