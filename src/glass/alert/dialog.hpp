#pragma once
// The alert dialog and its drawer preset: an overlay's scrim and stage, the stage holding a panel
// with a head (title and close control), a body line and the seat where the caller's actions go.
#include "glass/dress/spring.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <string>
#include <vector>

namespace velmor_client::glass::alert {

struct DialogSpec {
    std::string title;
    std::string body;   // empty hides the body and its space
    bool open = false;  // the overlay's first state, for its root
};

// What tells the dialog and the drawer apart.
struct Preset {
    dress::Lanes entry;              // where the panel springs in from
    engine::ui::Corners radii;
    float width = 0;
    engine::ui::Val max_width;
    float stage_padding = 0;
    engine::ui::Align cross = engine::ui::Align::Center;        // the panel across the stage
    engine::ui::Justify along = engine::ui::Justify::Center;    // and along it
};

// Grows from 94 % and rises 16 px, 480 wide, round at every corner, in the middle.
Preset dialog_preset();

// The overlay root's children: the scrim, and the stage with the panel. The caller makes the root
// (an overlay, open as `spec.open`) and gives it its actions as further children.
std::vector<engine::Scene> alert_content(const DialogSpec& spec, const Preset& preset);

std::vector<engine::Scene> alert_dialog(const DialogSpec& spec);

} // namespace velmor_client::glass::alert
