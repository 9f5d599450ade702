#include "glass/dock/dock.hpp"

#include <engine/ecs.hpp>

#include <vector>

namespace velmor_client::glass::dock {

using engine::Entity;

void arrange_buttons(engine::World& world) {
    std::vector<Entity> buttons;
    world.query<const Dock, const engine::Children>().changed<engine::Children>().each(
        [&](const Dock&, const engine::Children& kids) {
            for (Entity c : kids.list)
                if (world.has<button::Button>(c)) buttons.push_back(c);
        });
    // Written even when already lifted: a button that joins is marked changed for its look.
    for (Entity b : buttons)
        if (button::Button* part = world.get_mut<button::Button>(b)) part->lift = 1;
}

} // namespace velmor_client::glass::dock
