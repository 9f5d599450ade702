/*
 * Declares the gallery's section builders, which share one signature so that a caller can treat
 * them alike: each gets the command queue to spawn through and the root to build under, and
 * returns nothing.
 */
#pragma once
// The fourteen sections' builders, one file each in this folder, named as the sections are.
#include "glass/gallery/gallery.hpp"

namespace velmor_client::glass::gallery {

// Spawns its panes directly under root.entity, with no section frame around them.
void glass_section(engine::Commands& commands, const Root& root);
void buttons_section(engine::Commands& commands, const Root& root);
void toggles_section(engine::Commands& commands, const Root& root);
void choices_section(engine::Commands& commands, const Root& root);
void marks_section(engine::Commands& commands, const Root& root);
void figures_section(engine::Commands& commands, const Root& root);
void fields_section(engine::Commands& commands, const Root& root);
void ranges_section(engine::Commands& commands, const Root& root);
void bars_section(engine::Commands& commands, const Root& root);
void steps_section(engine::Commands& commands, const Root& root);
void notices_section(engine::Commands& commands, const Root& root);
void menus_section(engine::Commands& commands, const Root& root);
void dialog_section(engine::Commands& commands, const Root& root);
void drawer_section(engine::Commands& commands, const Root& root);

} // namespace velmor_client::glass::gallery
