#pragma once
// Where the views' builders put what they make: a parent in a world. Builders run inside the view
// systems, between queries, so they spawn straight into the world.
#include <engine/ecs/world.hpp>

#include <utility>

namespace velmor_client::view {

struct Spawner {
    engine::World& world;
    engine::Entity parent;

    // A new last child of the parent with these components (the UI node first).
    template <class... Ts> engine::Entity child(Ts... components) const {
        const engine::Entity e = world.spawn(std::move(components)...);
        world.set_parent(e, parent);
        return e;
    }
    Spawner under(engine::Entity e) const { return {world, e}; }
};

} // namespace velmor_client::view
