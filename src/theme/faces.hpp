#pragma once
// The program's type faces in the UI's font store, and the text font every label is made with.
// The faces are added once per font store; their handles are kept process-wide, set by the first
// registration, so that builders reach them without a world.
#include "assets/assets.hpp"

#include <engine/ecs/world.hpp>
#include <engine/text/layout.hpp>

namespace velmor_client::theme {

// The handles, or none before the first registration.
const assets::Faces* faces();

// Adds the text, display and icon faces to the UI's font store (the UiText resource) unless this
// world's store already holds them. Without a UI there is nothing to add to; a face that cannot be
// read is reported on standard error and its text stays in the engine's default font.
void register_faces(engine::World& world);

// A text font of the text face (the engine's default font while no face is registered) at a
// weight of its axis and a size in logical px; nothing else set.
engine::text::TextFont text_font(float weight, float size);

} // namespace velmor_client::theme
