#include "glass/button/button.hpp"
#include "glass/card/card.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/scenes.hpp"
#include "glass/gallery/sections/sections.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

using engine::Scene;

namespace {

struct DrawerSample {
    bool operator==(const DrawerSample&) const = default;
};

// The kit's overlay with the sample's actions, seated in its panel.
Scene resolve_drawer_scene(Scene overlay, std::vector<Scene> actions) {
    overlay.patch<DrawerSample>([](DrawerSample&) {});
    return overlay.children(std::move(actions));
}

} // namespace

// An empty glass stage in the gallery, and over everything the log drawer at the window's right
// edge with its one action.
void drawer_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    commands.entity(frame).insert(stage_style(0));
    std::vector<Scene> buttons;
    buttons.push_back(button::button_with_label({"Export", 1, button::SECONDARY}));
    std::vector<Scene> actions;
    actions.push_back(resolve_action_row(8, std::move(buttons)));
    commands.spawn_scene(
        resolve_drawer_scene(card::card_panel({"Velmour log", "Today's arrivals.", true}), std::move(actions)),
        root.entity);
}

} // namespace velmor_client::glass::gallery
