#pragma once
// The systems that keep fields, hints and choice plates looking right without rebuilding regions.
#include "wire/uuid.hpp"

#include <engine/ecs/world.hpp>

#include <string>
#include <vector>

namespace velmor_client::view {

// On a change of the light/dark choice: every region is rebuilt, fields and hints recoloured.
void colour_fields(engine::World& world);

// What the composer's hint and asks row were last drawn for.
struct MentionMemory {
    bool drawn = false;
    std::string title;
    bool applies = false;
    std::vector<wire::Uuid> asked;
    bool dark = false;
};
// The composer's hint ("Message" and the conversation's name) and the row of agents it asks.
void show_mention_hint(engine::World& world, MentionMemory& memory);

// Outlines the plate around the focused field; shows each hint only while its field is empty.
void show_shell_hint(engine::World& world);

// Lights the chosen plates of the new-group and new-agent forms.
void light_choices(engine::World& world);

} // namespace velmor_client::view
