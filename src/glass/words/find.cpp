/*
 * Walks the ChildOf and Children links of the ECS to get from one entity to a related one under a
 * shared ancestor.
 */
#include "glass/words/find.hpp"

#include <deque>

namespace velmor_client::glass {

std::optional<engine::Entity> find_in_ancestor_tree(const engine::World& world, engine::Entity start,
                                                    const std::function<bool(engine::Entity)>& up,
                                                    const std::function<bool(engine::Entity)>& down) {
    engine::Entity top = start;
    while (true) {
        // Tested before `up`, so the callback is never given a dead entity.
        if (!world.alive(top)) return std::nullopt;
        if (up(top)) break;
        const auto* parent = world.get<engine::ChildOf>(top);
        if (!parent) return std::nullopt;
        top = parent->parent;
    }
    // First in, first out gives the level order: children A and B, with C under A, are tried as A,
    // B, C.
    std::deque<engine::Entity> queue;
    auto push_children = [&](engine::Entity e) {
        if (const auto* children = world.get<engine::Children>(e))
            for (engine::Entity c : children->list) queue.push_back(c);
    };
    push_children(top);
    while (!queue.empty()) {
        const engine::Entity e = queue.front();
        queue.pop_front();
        // Its children are not queued either.
        if (!world.alive(e)) continue;
        if (down(e)) return e;
        push_children(e);
    }
    return std::nullopt;
}

} // namespace velmor_client::glass
