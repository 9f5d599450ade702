#include "glass/menu/menu.hpp"

#include "glass/disclosure/disclosure.hpp"
#include "glass/lift/lift.hpp"
#include "glass/paint/surface.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::menu {

using engine::Scene;
namespace ui = engine::ui;

namespace {

Scene glass_part(Scene scene) {
    return scene.insert(paint::Surface{}).insert(dress::Spring{}).insert(ui::NodeTransform{});
}

Scene pressable(Scene scene) {
    return scene.insert(ui::Button{}).insert(ui::HoverFlag{}).insert(ui::TabIndex{0});
}

Scene text_scene(const std::string& text, float weight, float size, float line_height) {
    ui::TextBlock block;
    block.text = text;
    block.font.weight = weight;
    block.font.size = size;
    block.font.line_height = engine::text::LineHeight::px(line_height);
    block.line_break = engine::text::LineBreak::None;
    return Scene().insert(ui::UiNode{}).insert(std::move(block)).insert(ui::Pickable::ignore());
}

Scene trigger_scene(const std::string& name) {
    return glass_part(pressable(Scene()
                                    .insert(ui::UiNode{})
                                    .patch<ui::Style>([](ui::Style& s) {
                                        s.min_height = ui::Val::px(38.4f);
                                        s.padding = ui::Edges::axes(ui::Val::px(16), ui::Val::px(8));
                                        s.align_items = ui::Align::Center;
                                        s.justify_content = ui::Justify::Center;
                                        s.border_radius = ui::Corners::all(ui::Val::px(999));
                                    })))
        .child(text_scene(name, 600, 14.08f, 20));
}

} // namespace

Scene menu_row_scene(Scene label, bool danger) {
    return glass_part(pressable(Scene()
                                    .insert(ui::UiNode{})
                                    .patch<ui::Style>([](ui::Style& s) {
                                        s.min_height = ui::Val::px(36.4f);
                                        s.padding = ui::Edges::axes(ui::Val::px(12), ui::Val::px(7.2f));
                                        s.border_radius = ui::Corners::all(ui::Val::px(20.4f));
                                        s.align_items = ui::Align::Center;
                                    })
                                    .insert(MenuItem{danger})))
        .child(std::move(label))
        .observe<ui::Activate>(disclosure::close_disclosure);
}

Scene menu_item(const std::string& label, bool danger) { return menu_row_scene(text_scene(label, 500, 16, 22), danger); }

std::vector<Scene> shadow_box_scene(const std::string& name, bool open, BoxMeasures m) {
    Scene trigger = trigger_scene(name).insert(disclosure::Own{}).observe<ui::Activate>(disclosure::disclosure_from_child);
    Scene sheet = glass_part(Scene()
                                 .insert(ui::UiNode{})
                                 .patch<ui::Style>([open, m](ui::Style& s) {
                                     s.position = ui::Position::Absolute;
                                     s.display = open ? ui::Display::Flex : ui::Display::None;
                                     s.min_width = ui::Val::px(m.width);
                                     s.max_width = ui::Val::px(BOX_MAX_WIDTH);
                                     s.padding = ui::Edges::px(m.padding);
                                     s.row_gap = ui::Val::px(m.gap);
                                     s.flex_direction = ui::FlexDirection::Column;
                                     s.border_radius = ui::Corners::all(ui::Val::px(BOX_RADIUS));
                                 })
                                 .insert(disclosure::Sheet{})
                                 .insert(lift::Lifted{})
                                 .insert(lift::Beside{0, BOX_GAP_TO_TRIGGER, true}))
                      .insert(disclosure::Seat{})
                      .insert(disclosure::Own{});
    std::vector<Scene> list;
    list.push_back(std::move(trigger));
    list.push_back(std::move(sheet));
    return list;
}

std::vector<Scene> menu_panel(const std::string& name, bool open) { return shadow_box_scene(name, open, {208, 6, 1}); }

std::vector<Scene> details_panel(const std::string& name, bool open) { return shadow_box_scene(name, open, {304, 16, 0}); }

} // namespace velmor_client::glass::menu
