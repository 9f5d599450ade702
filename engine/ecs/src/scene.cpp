// Resolving and spawning scene templates.
#include <engine/ecs/query.hpp>
#include <engine/ecs/scene.hpp>

#include <algorithm>

namespace engine {

expected<Entity, std::string> SceneContext::parent() const {
    if (!parent_) return unexpected(std::string("the scene has no parent here"));
    return parent_;
}

expected<Entity, std::string> SceneContext::named(std::string_view name) const {
    // Names from the scene win over equal names in the world, and the earliest entry wins within
    // the scene. The world is searched only when the scene has no match.
    for (auto& [n, e] : names_)
        if (n == name) return e;
    Entity found;
    world_.query<const Name>().each([&](Entity e, const Name& n) {
        if (!found && n.value == name) found = e;
    });
    if (found) return found;
    return unexpected("no entity is named “" + std::string(name) + "”");
}

namespace {

using ObserverTemplate = std::function<void(World&, Entity)>;

// One entity of the scene with its bases folded in.
struct Flat {
    // Templates and observers are borrowed from the Scene, which must outlive this tree.
    std::vector<const Scene::Template*> templates;
    std::vector<const ObserverTemplate*> observers;
    std::vector<Flat> children;
    Scene::Parent parent;
    Entity entity;
    Entity parent_entity;
    // A non-null value is owned here until spawn() hands it over and sets it to null.
    std::vector<std::pair<const TypeInfo*, void*>> values; // resolved, in order
};

// Bases are folded in before the scene's own parts, depth first, so a scene's templates run after
// those it builds on, and base children precede its own.
void flatten(const Scene& s, Flat& out) {
    for (const Scene& b : s.bases()) flatten(b, out);
    for (auto& t : s.templates()) out.templates.push_back(&t);
    for (auto& o : s.observer_templates()) out.observers.push_back(&o);
    for (const Scene& c : s.child_scenes()) {
        out.children.emplace_back();
        flatten(c, out.children.back());
    }
    // The last spec other than Inherit wins: a base that names a parent is overruled by a scene
    // that gives one, but not by a scene that says nothing.
    if (s.parent_spec().kind != Scene::Parent::Inherit) out.parent = s.parent_spec();
}

template <class F> void preorder(Flat& f, F&& fn) {
    fn(f);
    for (Flat& c : f.children) preorder(c, fn);
}

// Turns a flattened tree into entities in two stages: resolve() builds every value while the
// entities are still bare, then spawn() fills them or abandon() removes them. It keeps pointers
// into the tree, so the tree must outlive it and must not grow once resolve() has begun.
class Resolution {
public:
    explicit Resolution(World& w) : world_(w) {}
    ~Resolution() {
        // Values not handed to the world (an error, or a dry run).
        for (Flat* f : nodes_)
            for (auto& [type, value] : f->values)
                if (value) type->destroy(value);
    }

    expected<void, std::string> resolve(Flat& root, Entity explicit_parent) {
        preorder(root, [&](Flat& f) { nodes_.push_back(&f); });
        // All entities exist before any template runs, so references between them can be resolved
        // in either direction.
        for (Flat* f : nodes_) f->entity = world_.spawn();
        // Names first, so any template may refer to any entity of the scene.
        for (Flat* f : nodes_) {
            void* slot = nullptr;
            SceneContext ctx(world_, f->entity, {}, names_);
            for (const Scene::Template* t : f->templates)
                if (t->type == &type_of<Name>()) {
                    if (auto r = t->apply(ctx, slot); !r) {
                        // This slot never enters values, so the destructor would not reach it.
                        if (slot) type_of<Name>().destroy(slot);
                        return r;
                    }
                }
            if (slot) {
                // Only the name left after all Name templates of the entity is recorded. The value
                // itself is dropped, as the pass below runs those templates again to build the
                // component.
                names_.push_back({static_cast<Name*>(slot)->value, f->entity});
                type_of<Name>().destroy(slot);
            }
        }
        // Placing waits for the full name list, so a parent may be named that comes later in the
        // tree.
        if (auto r = place(root, explicit_parent, {}); !r) return r;
        for (Flat* f : nodes_) {
            SceneContext ctx(world_, f->entity, f->parent_entity, names_);
            for (const Scene::Template* t : f->templates) {
                // Each type has one value per entity. If a base and the scene both have a template
                // for the same type, the second is given the slot the first one filled.
                auto at = std::find_if(f->values.begin(), f->values.end(), [&](auto& v) { return v.first == t->type; });
                if (at == f->values.end()) {
                    f->values.push_back({t->type, nullptr});
                    at = f->values.end() - 1;
                }
                auto r = t->apply(ctx, at->second);
                // An entry still null is dropped, so spawn() meets only real values. After an
                // error, a value already built stays in the list for the destructor.
                if (!at->second) f->values.erase(at);
                if (!r) return r;
            }
        }
        return {};
    }

    void spawn() {
        for (Flat* f : nodes_) {
            // Parents are linked before the values go in, and observers are attached last, so an
            // entity's observers are not yet there while its own components are inserted.
            if (f->parent_entity) world_.set_parent(f->entity, f->parent_entity);
            for (auto& [type, value] : f->values) {
                type->insert_into(world_, f->entity, value);
                type->destroy(value);
                // Null marks the value as done; otherwise the destructor would destroy it a second
                // time.
                value = nullptr;
            }
            for (const ObserverTemplate* o : f->observers) (*o)(world_, f->entity);
        }
        spawned_ = true;
    }

    void abandon() {
        for (Flat* f : nodes_)
            if (f->entity) world_.despawn_single(f->entity);
    }

    const std::vector<Flat*>& nodes() const { return nodes_; }

private:
    expected<void, std::string> place(Flat& f, Entity explicit_parent, Entity scene_parent) {
        // The order of precedence is the caller's parent, a given one, a named one, then the
        // enclosing scene entity. The first two must be alive, or the whole scene fails.
        if (explicit_parent) {
            if (!world_.alive(explicit_parent)) return unexpected(std::string("the parent of the scene is gone"));
            f.parent_entity = explicit_parent;
        } else if (f.parent.kind == Scene::Parent::Given) {
            if (!world_.alive(f.parent.entity)) return unexpected(std::string("the parent of the scene is gone"));
            f.parent_entity = f.parent.entity;
        } else if (f.parent.kind == Scene::Parent::Named) {
            SceneContext ctx(world_, f.entity, {}, names_);
            auto found = ctx.named(f.parent.name);
            if (!found) return unexpected(found.error());
            f.parent_entity = *found;
        } else {
            f.parent_entity = scene_parent;
        }
        // The caller's parent applies to the root alone; a child falls back to f unless its own
        // spec says otherwise.
        for (Flat& c : f.children)
            if (auto r = place(c, {}, f.entity); !r) return r;
        return {};
    }

    World& world_;
    std::vector<Flat*> nodes_;
    std::vector<std::pair<std::string, Entity>> names_;
    bool spawned_ = false;
};

} // namespace

// For a scene called door this reads: The scene “door” was not spawned: followed by the sentence.
std::string SceneError::message() const {
    const std::string what = scene.empty() ? std::string("A scene") : "The scene “" + scene + "”";
    return what + " was not spawned: " + sentence;
}

expected<Entity, std::string> spawn_scene(World& world, const Scene& scene, Entity parent) {
    Flat root;
    flatten(scene, root);
    // Declared after root, so it is destroyed first, while the nodes it points to still exist.
    Resolution r(world);
    if (auto ok = r.resolve(root, parent); !ok) {
        r.abandon();
        return unexpected(ok.error());
    }
    r.spawn();
    return root.entity;
}

namespace {

// Types come in the order their first template appeared, each once per entity. The value pointers
// are not read.
ResolvedNode tree_of(const Flat& f) {
    ResolvedNode out;
    for (auto& [type, value] : f.values) out.types.push_back(type);
    out.observers = f.observers.size();
    for (const Flat& c : f.children) out.children.push_back(tree_of(c));
    return out;
}

} // namespace

// A dry run: templates really run against the world on temporary entities, but no component is
// inserted and no observer attached.
expected<ResolvedNode, std::string> resolved_tree(World& world, const Scene& scene) {
    Flat root;
    flatten(scene, root);
    Resolution r(world);
    auto ok = r.resolve(root, {});
    // The entities go whether or not resolving worked. The values outlive this call, so tree_of
    // can still list their types.
    r.abandon();
    if (!ok) return unexpected(ok.error());
    return tree_of(root);
}

// Covers the root entity only; the types of child scenes are left out.
expected<std::vector<const TypeInfo*>, std::string> resolved_types(World& world, const Scene& scene) {
    auto tree = resolved_tree(world, scene);
    if (!tree) return unexpected(tree.error());
    return std::move(tree->types);
}

} // namespace engine
