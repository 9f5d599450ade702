/*
 * Supplies the small pieces the panels are put together from: the wrapping row of pills, the pill
 * itself, and the title, section label and note. Each function spawns its nodes under the given
 * spawner and returns an entity, so the caller can add children or adjust the style afterwards.
 */
#include "view/panels/panel_parts.hpp"

#include "glass/plate/look.hpp"
#include "view/colours.hpp"
#include "view/components.hpp"
#include "view/text.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

using namespace engine::ui;
using engine::Entity;

Entity choice_list(const Spawner& at) {
    Style row;
    row.flex_wrap = FlexWrap::Wrap;
    row.column_gap = Val::px(8);
    row.row_gap = Val::px(8);
    row.align_items = Align::Center;
    return at.child(UiNode{}, row);
}

// Spawns two nodes and returns the inner one. The outer node holds everything that makes the pill
// pressable, focusable and matched to its id; the inner one only lines up the content, 7 px apart.
// A caller that needs the pill itself has to go up to the parent.
Entity choice_plate(const Spawner& at, const wire::Uuid& id, app::Tap tap) {
    Style pill;
    pill.padding = Edges::axes(Val::px(10), Val::px(6));
    pill.border_radius = Corners::max();
    const Entity plate = at.child(UiNode{}, pill, glass::plate::Plate{well_fill(), well_edge(), std::nullopt},
                                  Choice{id}, HoverFlag{}, engine::ui::Button{}, TabIndex{0}, std::move(tap));
    Style content;
    content.align_items = Align::Center;
    content.column_gap = Val::px(7);
    return at.under(plate).child(UiNode{}, content);
}

Entity panel_title(const Spawner& at, std::string text) { return label(at, std::move(text), 650, 18, ink()); }

Entity section_label(const Spawner& at, std::string text, float top) {
    Style style;
    // The margin comes on top of any gap the parent column already sets.
    style.margin.top = Val::px(top);
    return at.child(UiNode{}, style, text_block(std::move(text), 600, 11.5f, caption()));
}

Entity panel_note(const Spawner& at, std::string text, float weight, float size, Color colour) {
    return label(at, std::move(text), weight, size, colour, Wrap::Yes);
}

} // namespace velmor_client::view
