#pragma once
// A search through an entity's ancestors and then down a matching ancestor's subtree: how a
// control reaches the part of its widget it acts on (a field's step button, its editable text).
#include <engine/ecs/world.hpp>

#include <functional>
#include <optional>

namespace velmor_client::glass {

// From `start` itself up through its parents to the first entity `up` accepts; then that
// entity's descendants breadth-first (children in order, level by level, not the entity itself)
// to the first `down` accepts. None when either search finds nothing; a despawned start finds
// nothing.
std::optional<engine::Entity> find_in_ancestor_tree(const engine::World& world, engine::Entity start,
                                                    const std::function<bool(engine::Entity)>& up,
                                                    const std::function<bool(engine::Entity)>& down);

} // namespace velmor_client::glass
