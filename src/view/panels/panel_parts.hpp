#pragma once
// What the panels' forms share: their title, section labels and notes, and the choice lists of
// pills that wrap onto lines, each standing for an actor or a runner. Whether a pill is lit is the
// styling's business (it follows the open dialog), so a pill is always spawned unlit.
#include "app/tap.hpp"
#include "view/spawn.hpp"
#include "wire/uuid.hpp"

#include <engine/ui/color.hpp>

#include <string>

namespace velmor_client::view {

// A row that wraps its pills onto further lines.
engine::Entity choice_list(const Spawner& at);

// One pill for `id`, carrying `tap`; the caller fills the returned row with the pill's content.
engine::Entity choice_plate(const Spawner& at, const wire::Uuid& id, app::Tap tap);

// A panel's title, a section's upper-case label (`top` px below what comes before), and a quiet
// note that wraps.
engine::Entity panel_title(const Spawner& at, std::string text);
engine::Entity section_label(const Spawner& at, std::string text, float top = 0);
engine::Entity panel_note(const Spawner& at, std::string text, float weight, float size, engine::ui::Color colour);

} // namespace velmor_client::view
