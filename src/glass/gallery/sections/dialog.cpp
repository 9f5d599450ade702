#include "glass/alert/dialog.hpp"
#include "glass/button/button.hpp"
#include "glass/gallery/layout.hpp"
#include "glass/gallery/scenes.hpp"
#include "glass/gallery/sections/sections.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::glass::gallery {

using engine::Scene;

namespace {

struct DialogSample {
    bool operator==(const DialogSample&) const = default;
};

// The kit's overlay with the sample's actions, seated in its panel.
Scene resolve_dialog_scene(Scene overlay, std::vector<Scene> actions) {
    overlay.patch<DialogSample>([](DialogSample&) {});
    return overlay.children(std::move(actions));
}

} // namespace

// An empty glass stage in the gallery, and over everything the alert dialog asking to leave, its
// two actions at the end of their row.
void dialog_section(engine::Commands& commands, const Root& root) {
    const engine::Entity frame = build_gallery_section(commands, root.entity);
    commands.entity(frame).insert(stage_style(0));
    std::vector<Scene> buttons;
    buttons.push_back(button::button_with_label({"Stay", 1, button::QUIET}));
    buttons.push_back(button::button_with_label({"Leave", 1, button::PRIMARY}));
    std::vector<Scene> actions;
    actions.push_back(resolve_end_action_row(8, std::move(buttons)));
    commands.spawn_scene(
        resolve_dialog_scene(alert::alert_dialog({"Leave velmour?", "Your berth is kept until dusk.", true}),
                             std::move(actions)),
        root.entity);
}

} // namespace velmor_client::glass::gallery
