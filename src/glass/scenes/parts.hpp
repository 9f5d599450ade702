#pragma once
// Component sets that recur in the kit's scenes.
#include <engine/ecs/scene.hpp>

namespace velmor_client::glass {

// A glass part: an empty Surface (opacity 1), a Spring at rest and an identity node transform,
// which the dress system fills from the part's look from the first frame.
engine::Scene& glass_part(engine::Scene& scene);

// Pressable: the UI layer's button, the hover flag (false) and tab index 0, so the node is its
// own state source and a stop of keyboard navigation.
engine::Scene& pressable(engine::Scene& scene);

} // namespace velmor_client::glass
