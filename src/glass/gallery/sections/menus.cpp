#include "glass/boxed/boxed.hpp"
#include "glass/button/button.hpp"
#include "glass/dress/state.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/samples.hpp"
#include "glass/gallery/sections/sections.hpp"
#include "glass/menu/menu.hpp"
#include "glass/tooltip/tooltip.hpp"
#include "theme/palette.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

namespace ui = engine::ui;
using engine::Scene;

namespace {

struct MenuHost {
    bool operator==(const MenuHost&) const = default;
};
struct DetailsHost {
    bool operator==(const DetailsHost&) const = default;
};
struct TooltipAnchor {
    bool operator==(const TooltipAnchor&) const = default;
};

// A disclosure host, open or shut, holding its shadow box and the content seated in it.
template <class Tag> Scene resolve_menus_scene(bool open, std::vector<Scene> children) {
    return gallery_boxed_scene_b(open, std::move(children)).patch<Tag>([](Tag&) {});
}

// A menu row; a disabled one cannot be pressed.
Scene resolve_menus_scene_d(const std::string& label, bool danger, bool disabled) {
    Scene s = menu::menu_item(label, danger);
    if (disabled) s.insert(ui::Disabled{});
    return s;
}

// The tooltip's anchor: its hover state is what shows the bubble.
Scene resolve_tooltip_anchor_scene(std::vector<Scene> children) {
    Scene s;
    s.insert(ui::UiNode{}).patch<TooltipAnchor>([](TooltipAnchor&) {}).patch<ui::HoverFlag>([](ui::HoverFlag&) {});
    return s.children(std::move(children));
}

// A tooltip sample whose anchor shows the given look whatever the pointer does.
Scene resolve_menus_scene_c(std::uint8_t state, std::vector<Scene> children) {
    return resolve_tooltip_anchor_scene(std::move(children)).insert(dress::State{state});
}

Scene tooltip_sample(const std::string& button, const std::string& tip, bool below) {
    std::vector<Scene> parts;
    parts.push_back(button::button_with_label({button, 1, button::SECONDARY}));
    parts.push_back(tooltip::bubble(tip, below));
    return resolve_menus_scene_c(dress::HOVERED, std::move(parts));
}

Scene details_text(const std::string& text, float weight) {
    return words({text, weight, 16, 22, 0, theme::palette().ink});
}

} // namespace

// On a 760 × 300 stage: a menu and a details panel, both open, and two tooltips shown as if
// hovered, one above its button and one below.
void menus_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    commands.entity(frame).insert(stage_style(24));
    ui::Style spread;
    spread.column_gap = ui::Val::px(200);
    spread.align_items = ui::Align::Start;
    const engine::Entity row = button_row(commands, frame);
    commands.entity(row).insert(std::move(spread));

    std::vector<Scene> menu = menu::menu_panel("Options", true);
    menu.push_back(resolve_menus_scene_d("Rename", false, false));
    menu.push_back(resolve_menus_scene_d("Duplicate", false, false));
    menu.push_back(resolve_menus_scene_d("Move", false, true));
    menu.push_back(resolve_menus_scene_d("Delete", true, false));
    commands.spawn_scene(resolve_menus_scene<MenuHost>(true, std::move(menu)), row);

    std::vector<Scene> details = menu::details_panel("Details", true);
    details.push_back(details_text("Berth 12", 700));
    details.push_back(details_text("Deep water, east quay.", 400));
    commands.spawn_scene(resolve_menus_scene<DetailsHost>(true, std::move(details)), row);

    commands.spawn_scene(tooltip_sample("Share", "Copy link", false), row);
    commands.spawn_scene(tooltip_sample("Hover", "Below", true), row);
}

} // namespace velmor_client::glass::gallery
