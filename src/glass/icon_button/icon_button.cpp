/*
 * Copies the changed buttons out of the query first, then looks up each icon's text once and
 * writes it into the button's marked text children.
 */
#include "glass/icon_button/icon_button.hpp"

#include "assets/assets.hpp"

#include <engine/ecs/query.hpp>
#include <engine/ui/entities.hpp>

#include <vector>

namespace velmor_client::glass::icon_button {

namespace ui = engine::ui;

void draw_icon_buttons(engine::World& world) {
    std::vector<std::pair<engine::Entity, std::string>> changed;
    world.query<const IconButton, const engine::Children>().changed<IconButton>().each(
        [&](engine::Entity e, const IconButton& b, const engine::Children&) { changed.emplace_back(e, b.icon); });
    for (const auto& [button, icon] : changed) {
        const std::string text = assets::icon_text(icon);
        const auto* children = world.get<engine::Children>(button);
        if (!children) continue;
        // The list is copied, so the walk does not depend on the Children component staying in
        // place while the texts are written.
        const std::vector<engine::Entity> list = children->list;
        for (engine::Entity child : list) {
            if (!world.has<Drawn>(child) || !world.has<ui::TextBlock>(child)) continue;
            world.get_mut<ui::TextBlock>(child)->text = text;
        }
    }
}

} // namespace velmor_client::glass::icon_button
