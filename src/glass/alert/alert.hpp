#pragma once
// Notices that sit in the page (the inline alert) or float above it (the alert dialog), and the
// close mechanism they share with banners and toasts: a round close control that asks its parent
// to close, and the observer on a notice's root that removes the notice when asked.
#include "glass/alert/look.hpp"

#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor_client::glass {

// A notice's action was taken: triggered on a banner or toast root by its action button. The
// screen that shows the notice may observe it; it does not bubble.
struct Acted {};

} // namespace velmor_client::glass

namespace velmor_client::glass::alert {

// A request to close the notice it is triggered on. It does not bubble: a Dismiss that reaches an
// entity without `close_alert` closes nothing, not even a notice around it.
struct Dismiss {};

// Despawns the notice whose root it watches (queued), with everything under it.
void close_alert(engine::World& world, engine::On<Dismiss>& on);

// On the close control: an activation asks the control's parent to close (a queued Dismiss).
void relay_dismiss(engine::World& world, engine::On<engine::ui::Activate>& on);

// An icon glyph as a node, transparent until the dress of its parent part colours it.
engine::Scene glyph(std::string_view icon, float size);

// The round close control of alerts, banners and toasts; not laid out when `shown` is false.
engine::Scene close_control(bool shown);

struct AlertSpec {
    std::string title;
    std::string body; // empty hides the detail line
    Tone tone = Tone::Plain;
    bool closable = false;
};

// An inline alert: signal dot, title and detail, close control.
engine::Scene alert(AlertSpec spec);

} // namespace velmor_client::glass::alert
