/*
 * Turns local transforms and visibility into world values, working from each root downwards.
 * propagate_transforms() collects the roots, computes each one's values and hands them to
 * propagate_below(), which carries them through the descendants. The roots are gathered in full
 * before anything is written, so no query is being iterated while components are set.
 */
#include <engine/render_plugin/transform_plugin.hpp>

#include <engine/ecs.hpp>
#include <engine/render_plugin/components.hpp>

#include <vector>

namespace engine {

namespace {

// An explicit `visible` overrides a hidden parent: down a chain of hidden, visible, inherited the
// results are false, true, true.
bool visible_under(Visibility own, bool parent_visible) {
    if (own == Visibility::hidden) return false;
    if (own == Visibility::visible) return true;
    return parent_visible;
}

void propagate_below(World& world, Entity parent, const glm::mat4& parent_world, bool parent_visible) {
    // Depth first over an explicit stack: hierarchies can be deep and systems must not overflow.
    struct Step {
        Entity entity;
        glm::mat4 parent_world;
        bool parent_visible;
    };
    std::vector<Step> stack;
    for (Entity child : world.children(parent)) stack.push_back({child, parent_world, parent_visible});
    while (!stack.empty()) {
        // A copy, since pop_back() destroys the element and the pushes below may reallocate the
        // stack.
        const Step step = stack.back();
        stack.pop_back();
        const Transform* local = world.get<Transform>(step.entity);
        // The parent goes on the left, so the local transform applies first: local x 2 under a
        // parent moved by x 10 lands at 12. Without a Transform the parent's matrix passes through
        // unchanged.
        const glm::mat4 here = local ? step.parent_world * local->matrix() : step.parent_world;
        const Visibility* own = world.get<Visibility>(step.entity);
        const bool visible = visible_under(own ? *own : Visibility::inherited, step.parent_visible);
        // Only components already present are written; an entity lacking them still hands its
        // values on to its children.
        if (world.has<GlobalTransform>(step.entity)) world.set(step.entity, GlobalTransform{here});
        if (world.has<InheritedVisibility>(step.entity)) world.set(step.entity, InheritedVisibility{visible});
        for (Entity child : world.children(step.entity)) stack.push_back({child, here, visible});
    }
}

} // namespace

void propagate_transforms(World& world) {
    // Roots: placed entities whose parent (if any) is not placed itself, so a plain grouping
    // entity without a transform does not cut its children off.
    std::vector<Entity> roots;
    auto placed = [&](Entity e) { return world.has<GlobalTransform>(e) || world.has<InheritedVisibility>(e); };
    auto take_root = [&](Entity e) {
        const Entity parent = world.parent(e);
        if (!parent || !placed(parent)) roots.push_back(e);
    };
    world.query<const GlobalTransform>().each([&](Entity e, const GlobalTransform&) { take_root(e); });
    // Excluding GlobalTransform keeps an entity that has both components from being taken as a
    // root twice.
    world.query<const InheritedVisibility>().without<GlobalTransform>().each(
        [&](Entity e, const InheritedVisibility&) { take_root(e); });
    for (Entity root : roots) {
        const Transform* local = world.get<Transform>(root);
        const glm::mat4 here = local ? local->matrix() : glm::mat4(1);
        const Visibility* own = world.get<Visibility>(root);
        // Nothing stands above a root, so `inherited` means visible here.
        const bool visible = visible_under(own ? *own : Visibility::inherited, true);
        if (world.has<GlobalTransform>(root)) world.set(root, GlobalTransform{here});
        if (world.has<InheritedVisibility>(root)) world.set(root, InheritedVisibility{visible});
        propagate_below(world, root, here, visible);
    }
}

void TransformPlugin::build(App& app) {
    app.require<Transform, GlobalTransform>();
    app.require<Visibility, InheritedVisibility>();
    app.configure_set(Schedule::PostUpdate, system_set(transform_propagate_set));
    app.add_systems(Schedule::PostUpdate,
                    system("propagate_transforms", propagate_transforms).in_set(transform_propagate_set));
}

} // namespace engine
