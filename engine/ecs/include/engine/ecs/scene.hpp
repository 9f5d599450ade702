#pragma once
// Scene templates: an entity described as an ordered list of templates keyed by component type,
// plus children and observers, spawned in one go.
//   insert(T)    insert-or-replace: a later insert of the same type replaces the value in place
//                (the type keeps its first position in the list)
//   patch<T>(f)  get-or-insert T with its default, then edit it in place
//   base(scene)  start from another scene: its templates, children and observers come first, and
//                this scene's templates patch or replace them
// Templates are resolved at spawn time, in order, with a SceneContext that names the entity
// being built, its parent and the entities of the scene by Name. The first error stops the
// resolution and nothing of the scene is left in the world.
#include <engine/ecs/world.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneContext {
public:
    SceneContext(World& w, Entity e, Entity parent, const std::vector<std::pair<std::string, Entity>>& names)
        : world_(w), entity_(e), parent_(parent), names_(names) {}
    World& world() const { return world_; }
    Entity entity() const { return entity_; }
    // The parent the entity is spawned under; an error when it has none.
    expected<Entity, std::string> parent() const;
    // An entity of this scene, else of the world, by Name.
    expected<Entity, std::string> named(std::string_view name) const;

private:
    World& world_;
    Entity entity_;
    Entity parent_;
    const std::vector<std::pair<std::string, Entity>>& names_;
};

using TemplateResult = expected<void, std::string>;

class Scene {
public:
    // The value slot holds the type's value (null before the first template of that type).
    using Apply = std::function<TemplateResult(SceneContext&, void*& value)>;
    struct Template {
        const TypeInfo* type;
        Apply apply;
    };
    struct Parent {
        enum Kind { Inherit, Given, Named } kind = Inherit;
        Entity entity;
        std::string name;
    };

    Scene& base(Scene b) {
        bases_.push_back(std::move(b));
        return *this;
    }
    template <class T> Scene& insert(T value) {
        return add(type_of<T>(), [value = std::move(value)](SceneContext&, void*& slot) -> TemplateResult {
            if (slot) *static_cast<T*>(slot) = value;
            else slot = new T(value);
            return {};
        });
    }
    template <class T> Scene& patch(std::function<void(T&)> edit) {
        return add(type_of<T>(), [edit = std::move(edit)](SceneContext&, void*& slot) -> TemplateResult {
            if (!slot) {
                if (auto r = make_default<T>(slot); !r) return r;
            }
            edit(*static_cast<T*>(slot));
            return {};
        });
    }
    // A patch that may fail or needs the context (the parent, named entities).
    template <class T> Scene& patch_with(std::function<TemplateResult(T&, SceneContext&)> edit) {
        return add(type_of<T>(), [edit = std::move(edit)](SceneContext& ctx, void*& slot) -> TemplateResult {
            if (!slot) {
                if (auto r = make_default<T>(slot); !r) return r;
            }
            return edit(*static_cast<T*>(slot), ctx);
        });
    }
    Scene& name(std::string n) {
        title_ = n;
        return insert(Name{std::move(n)});
    }
    // The scene's name for messages: its own, else its first named base's; empty when none.
    std::string title() const {
        if (!title_.empty()) return title_;
        for (const Scene& b : bases_)
            if (std::string t = b.title(); !t.empty()) return t;
        return {};
    }
    Scene& child(Scene c) {
        children_.push_back(std::move(c));
        return *this;
    }
    Scene& children(std::vector<Scene> list) {
        for (auto& c : list) children_.push_back(std::move(c));
        return *this;
    }
    template <class E> Scene& observe(std::function<void(World&, On<E>&)> fn) {
        observers_.push_back([fn](World& w, Entity e) { w.observe<E>(e, fn); });
        return *this;
    }
    // Where a top-level spawn attaches the entity: a given entity, or one found by name when
    // spawning (an error when none has it). An explicit parent given to spawn() wins.
    Scene& child_of(Entity parent) {
        parent_ = {Parent::Given, parent, {}};
        return *this;
    }
    Scene& child_of(std::string name) {
        parent_ = {Parent::Named, {}, std::move(name)};
        return *this;
    }

    const std::vector<Scene>& bases() const { return bases_; }
    const std::vector<Template>& templates() const { return templates_; }
    const std::vector<Scene>& child_scenes() const { return children_; }
    const std::vector<std::function<void(World&, Entity)>>& observer_templates() const { return observers_; }
    const Parent& parent_spec() const { return parent_; }

private:
    Scene& add(const TypeInfo& t, Apply a) {
        templates_.push_back({&t, std::move(a)});
        return *this;
    }
    template <class T> static TemplateResult make_default(void*& slot) {
        if constexpr (std::is_default_constructible_v<T>) {
            slot = new T();
            return {};
        } else {
            return unexpected(std::string(type_of<T>().name) + " has no default to patch");
        }
    }

    std::vector<Scene> bases_;
    std::vector<Template> templates_;
    std::vector<Scene> children_;
    std::vector<std::function<void(World&, Entity)>> observers_;
    Parent parent_;
    std::string title_;
};

// What a deferred scene spawn reports when the scene does not resolve; App prints each one.
struct SceneError {
    std::string scene; // the scene's title, empty when it has none
    std::string sentence;
    // One line for a log: "The scene “x” was not spawned: <sentence>".
    std::string message() const;
};

// Spawns the scene at the top level (or under the scene's own parent), or under `parent`.
// Returns the root entity, or the first error with nothing spawned.
expected<Entity, std::string> spawn_scene(World& world, const Scene& scene, Entity parent = {});

// The resolved component list of a scene (types in order), for tools and tests. Runs the
// templates without spawning anything lasting.
expected<std::vector<const TypeInfo*>, std::string> resolved_types(World& world, const Scene& scene);

// The same for the whole tree: each entity's types in order, how many observers it gets, and its
// children's trees in order.
struct ResolvedNode {
    std::vector<const TypeInfo*> types;
    std::size_t observers = 0;
    std::vector<ResolvedNode> children;
};
expected<ResolvedNode, std::string> resolved_tree(World& world, const Scene& scene);

} // namespace engine
