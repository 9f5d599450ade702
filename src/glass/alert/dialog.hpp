#pragma once
// Dialogs: an overlay whose panel holds a header (title and close control), a body and a seat for
// the caller's actions, given as children of the root. The panel springs in from its preset's
// entry pose each time the overlay opens; while it is open Tab stays inside it, and on closing the
// focus goes back to what held it before.
#include "glass/dress/spring.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/style.hpp>

#include <string>

namespace velmor_client::glass::alert {

struct DialogSpec {
    std::string title;
    std::string body;  // empty hides the body block
    bool open = false; // the overlay's state as it starts
};

// What distinguishes a centred dialog from a drawer at the window's edge.
struct DialogPreset {
    dress::Lanes entry; // the panel's starting pose: scale x, scale y, offset x, offset y
    engine::ui::Corners radii;
    float width = 0;
    engine::ui::Val max_width;
    float stage_padding = 0;
    engine::ui::Align align = engine::ui::Align::Center;       // across the stage
    engine::ui::Justify justify = engine::ui::Justify::Center; // along the stage
};

// Grows from 94 % and rises 16 px, in the window's middle.
DialogPreset dialog_preset();

engine::Scene alert_content(std::string title, std::string body, bool open, const DialogPreset& preset);
engine::Scene alert_dialog(DialogSpec spec);

} // namespace velmor_client::glass::alert
