#pragma once
// Deferred changes: queued now, applied in order at the next flush (after a system that others
// are ordered after, between the links of a chain, at the end of each schedule). A spawned entity
// is reserved at once (alive, no components) so its id can be used in later commands.
#include <engine/ecs/scene.hpp>
#include <engine/ecs/world.hpp>

#include <utility>

namespace engine {

class EntityCommands {
public:
    EntityCommands(World& w, Entity e) : world_(&w), entity_(e) {}
    Entity id() const { return entity_; }

    template <class T> EntityCommands& insert(T value) {
        world_->queue([e = entity_, v = std::move(value)](World& w) mutable { w.insert(e, std::move(v)); });
        return *this;
    }
    template <class T> EntityCommands& remove() {
        world_->queue([e = entity_](World& w) { w.remove<T>(e); });
        return *this;
    }
    EntityCommands& despawn() {
        world_->queue([e = entity_](World& w) { w.despawn(e); });
        return *this;
    }
    EntityCommands& despawn_children() {
        world_->queue([e = entity_](World& w) { w.despawn_children(e); });
        return *this;
    }
    EntityCommands& set_parent(Entity parent) {
        world_->queue([e = entity_, parent](World& w) { w.set_parent(e, parent); });
        return *this;
    }
    EntityCommands& add_child(Entity child) {
        world_->queue([e = entity_, child](World& w) { w.set_parent(child, e); });
        return *this;
    }
    EntityCommands& remove_parent() {
        world_->queue([e = entity_](World& w) { w.remove_parent(e); });
        return *this;
    }
    template <class E> EntityCommands& observe(std::function<void(World&, On<E>&)> fn) {
        world_->queue([e = entity_, fn = std::move(fn)](World& w) mutable { w.observe<E>(e, std::move(fn)); });
        return *this;
    }
    template <class E> EntityCommands& trigger(E event) {
        world_->queue([e = entity_, ev = std::move(event)](World& w) mutable { w.trigger(e, std::move(ev)); });
        return *this;
    }

private:
    World* world_;
    Entity entity_;
};

class Commands {
public:
    explicit Commands(World& w) : world_(&w) {}

    EntityCommands spawn() { return EntityCommands(*world_, world_->spawn()); }
    template <class... Ts> EntityCommands spawn(Ts... components) {
        EntityCommands e = spawn();
        (e.insert(std::move(components)), ...);
        return e;
    }
    EntityCommands entity(Entity e) { return EntityCommands(*world_, e); }
    void despawn(Entity e) { entity(e).despawn(); }

    template <class T> void insert_resource(T value) {
        world_->queue([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
    }
    template <class T> void remove_resource() {
        world_->queue([](World& w) { w.remove_resource<T>(); });
    }
    template <class E> void trigger(E event) {
        world_->queue([ev = std::move(event)](World& w) mutable { w.trigger(std::move(ev)); });
    }
    template <class E> void trigger(Entity target, E event) { entity(target).trigger(std::move(event)); }
    template <class T> void send(T message) {
        world_->queue([m = std::move(message)](World& w) mutable { w.send(std::move(m)); });
    }
    // Spawns the scene at the flush; a failure is sent as a SceneError message carrying the
    // scene's title.
    void spawn_scene(Scene scene, Entity parent = {}) {
        world_->queue([s = std::move(scene), parent](World& w) {
            if (auto r = engine::spawn_scene(w, s, parent); !r) w.send(SceneError{s.title(), r.error()});
        });
    }
    void run_system(SystemId id) {
        world_->queue([id](World& w) { (void)w.run_system(id); });
    }
    // Any change to the world, in queue order.
    template <class F> void add(F&& fn) { world_->queue(detail::Task(std::forward<F>(fn))); }

private:
    World* world_;
};

} // namespace engine
