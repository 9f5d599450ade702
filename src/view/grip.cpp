#include "view/grip.hpp"

#include "app/field.hpp"
#include "view/components.hpp"

#include <engine/ui/entities.hpp>

namespace velmor_client::view {

bool drags_window(const engine::World& world, engine::Entity pressed) {
    for (engine::Entity at = pressed; at && world.alive(at); at = world.parent(at)) {
        // The control test comes first: a control that is itself a grip keeps its press.
        if (world.has<engine::ui::Button>(at) || world.has<engine::ui::EditableText>(at) || world.has<app::Field>(at))
            return false;
        if (world.has<Grip>(at)) return true;
    }
    return false;
}

void grip_drag_observer(engine::World& world) {
    world.add_observer<engine::ui::Press>([](engine::World& w, engine::On<engine::ui::Press>& on) {
        if (on.event().button != engine::ui::MouseButton::Primary) return;
        if (on.target() != on.original_target()) return;
        // Where the window system offers a drag-move of the primary window, this is where it is
        // asked for; the decorated window of this platform is moved by its own title bar.
        (void)drags_window(w, on.original_target());
    });
}

} // namespace velmor_client::view
