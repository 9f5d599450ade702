#pragma once
// The world: entities, their components, resources, the hierarchy, observers, deferred commands,
// messages and one-shot systems. Single-threaded; a system is a function of World&.
#include <engine/ecs/hierarchy.hpp>
#include <engine/ecs/messages.hpp>
#include <engine/ecs/observer.hpp>
#include <engine/ecs/pool.hpp>
#include <engine/ecs/type.hpp>
#include <engine/expected.hpp>

#include <cassert>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using Hook = std::function<void(World&, Entity)>;
using SystemFn = std::function<void(World&)>;

struct SystemId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(SystemId, SystemId) = default;
};

class Commands;
template <class... Ps> class Query;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- entities
    Entity spawn();
    template <class T, class... Ts> Entity spawn(T first, Ts... rest) {
        Entity e = spawn();
        insert(e, std::move(first));
        (insert(e, std::move(rest)), ...);
        return e;
    }
    bool alive(Entity e) const {
        return e.index < entities_.size() && entities_[e.index].alive() &&
               entities_[e.index].generation == e.generation;
    }
    // The living entity at an index, or null; pools name their owners by index.
    Entity entity_at(std::uint32_t index) const {
        return index < entities_.size() && entities_[index].alive() ? Entity{index, entities_[index].generation}
                                                                    : Entity{};
    }
    // The generation of a living entity's index (queries rebuild handles with it).
    std::uint32_t generation_at(std::uint32_t index) const { return entities_[index].generation; }
    // Despawns the entity and all its descendants; entities already gone are skipped.
    void despawn(Entity e);
    // Despawns only this entity; its children lose their parent link.
    void despawn_single(Entity e);
    // Despawns the entity's descendants, keeping the entity.
    void despawn_children(Entity e);
    std::size_t entity_count() const { return living_; }
    // Every living entity, by index.
    std::vector<Entity> all_entities() const;
    // The component types an entity has, in type-index order (for debugging and tools).
    std::vector<const TypeInfo*> component_types(Entity e) const;

    // ---- components
    // Inserts or replaces. Replacing marks the component changed, inserting marks it added and
    // changed. False for a dead entity.
    template <class T> bool insert(Entity e, T value);
    template <class T> bool remove(Entity e);
    template <class T> std::optional<T> take(Entity e);
    template <class T> bool has(Entity e) const {
        const PoolBase* p = find_pool(type_of<T>());
        return p && alive(e) && p->contains(e.index);
    }
    template <class T> const T* get(Entity e) const {
        const Pool<T>* p = find_pool<T>();
        if (!p || !alive(e)) return nullptr;
        std::uint32_t s = p->slot(e.index);
        return s == npos ? nullptr : &p->data[s];
    }
    // Mutable access counts as a change.
    template <class T> T* get_mut(Entity e) {
        Pool<T>* p = find_pool<T>();
        if (!p || !alive(e)) return nullptr;
        std::uint32_t s = p->slot(e.index);
        if (s == npos) return nullptr;
        p->mark_changed(s, tick_);
        return &p->data[s];
    }
    // Compare before write: an equal value marks nothing. Inserts when missing. True when written.
    template <class T> bool set(Entity e, T value) {
        if (const T* old = get<T>(e)) {
            if (*old == value) return false;
            *get_mut<T>(e) = std::move(value);
            return true;
        }
        return insert(e, std::move(value));
    }
    // The component, inserted with its default first when missing; counts as a change.
    template <class T> T* get_or_insert(Entity e) {
        if (!has<T>(e) && !insert(e, T{})) return nullptr;
        return get_mut<T>(e);
    }
    template <class T> void mark_changed(Entity e) { get_mut<T>(e); }
    // Added / changed after the running system last ran (see SystemScope).
    template <class T> bool is_added(Entity e) const {
        auto t = component_tick(type_of<T>(), e, true);
        return t && tick_is_new(*t);
    }
    template <class T> bool is_changed(Entity e) const {
        auto t = component_tick(type_of<T>(), e, false);
        return t && tick_is_new(*t);
    }

    // Removals of T (remove, take, despawn) are recorded once asked for, and kept for the frame
    // they happen in and the next (update_messages() ends a frame).
    template <class T> void track_removals() { track_removals(type_of<T>()); }
    // Entities that lost T after the running system last ran (outside systems: every kept one), in
    // the order of removal; an entity may be listed again after it got T back and lost it again.
    // The first call starts the recording, so a system sees removals from its second run on
    // unless the recording was started earlier.
    template <class T> std::vector<Entity> removed() { return removed_of(type_of<T>()); }

    // ---- lifecycle hooks and required components
    template <class T> void on_add(Hook h) { add_hook(type_of<T>(), HookAdd, std::move(h)); }
    template <class T> void on_insert(Hook h) { add_hook(type_of<T>(), HookInsert, std::move(h)); }
    template <class T> void on_replace(Hook h) { add_hook(type_of<T>(), HookReplace, std::move(h)); }
    template <class T> void on_remove(Hook h) { add_hook(type_of<T>(), HookRemove, std::move(h)); }
    // Inserting A brings R (with the given value, else R's default) when the entity lacks it.
    // Chains follow: R's own requirements come with it.
    template <class A, class R> void require(R value = R{}) {
        add_required(type_of<A>(), type_of<R>(), [value](World& w, Entity e) {
            if (!w.has<R>(e)) w.insert(e, R(value));
        });
    }

    // ---- resources
    template <class T> T& insert_resource(T value);
    template <class T> T& init_resource() {
        if (T* r = try_resource_mut_silent<T>()) return *r;
        return insert_resource(T{});
    }
    template <class T> bool has_resource() const { return resource_slot(type_of<T>()) != nullptr; }
    template <class T> const T* try_resource() const {
        const ResourceSlot* r = resource_slot(type_of<T>());
        return r ? static_cast<const T*>(r->ptr) : nullptr;
    }
    template <class T> const T& resource() const {
        const T* r = try_resource<T>();
        assert(r && "resource missing");
        return *r;
    }
    template <class T> T* try_resource_mut() {
        ResourceSlot* r = resource_slot(type_of<T>());
        if (!r) return nullptr;
        r->changed = tick_;
        return static_cast<T*>(r->ptr);
    }
    template <class T> T& resource_mut() {
        T* r = try_resource_mut<T>();
        assert(r && "resource missing");
        return *r;
    }
    // Compare before write; inserts when missing. True when written.
    template <class T> bool set_resource(T value) {
        if (const T* old = try_resource<T>()) {
            if (*old == value) return false;
            resource_mut<T>() = std::move(value);
            return true;
        }
        insert_resource(std::move(value));
        return true;
    }
    template <class T> bool remove_resource() { return drop_resource(type_of<T>()); }
    template <class T> bool resource_added() const {
        const ResourceSlot* r = resource_slot(type_of<T>());
        return r && tick_is_new(r->added);
    }
    template <class T> bool resource_changed() const {
        const ResourceSlot* r = resource_slot(type_of<T>());
        return r && tick_is_new(r->changed);
    }

    // ---- change ticks
    static constexpr Tick kTickCheckInterval = 500'000'000;
    static constexpr Tick kMaxTickAge = ~Tick{0} - 2 * kTickCheckInterval;
    Tick change_tick() const { return tick_; }
    Tick last_run() const { return last_run_; }
    Tick advance_tick() {
        ++tick_;
        if (static_cast<Tick>(tick_ - last_tick_check_) >= kTickCheckInterval) clamp_old_ticks();
        return tick_;
    }
    // Jumps the clock as if n ticks had passed (long-session tools and tests).
    void skip_ticks(std::uint64_t n);
    // Written after the running system last ran. Outside any system everything counts as new.
    bool tick_is_new(Tick t) const {
        return !in_system_ || static_cast<Tick>(tick_ - t) < static_cast<Tick>(tick_ - last_run_);
    }
    // Keeps a stored last-run tick within the comparable age.
    void clamp_tick(Tick& t) const {
        if (static_cast<Tick>(tick_ - t) > kMaxTickAge) t = tick_ - kMaxTickAge;
    }
    // While alive, "added" and "changed" mean "after `last_run`" (what a system saw last time).
    // Leaving advances the clock, so later writes (by anyone) are new to the system next time.
    class SystemScope {
    public:
        SystemScope(World& w, Tick last_run) : world_(w), saved_(w.last_run_), saved_in_(w.in_system_) {
            w.clamp_tick(last_run);
            w.last_run_ = last_run;
            w.in_system_ = true;
        }
        ~SystemScope() {
            world_.last_run_ = saved_;
            world_.in_system_ = saved_in_;
            world_.advance_tick();
        }
        SystemScope(const SystemScope&) = delete;
        SystemScope& operator=(const SystemScope&) = delete;

    private:
        World& world_;
        Tick saved_;
        bool saved_in_;
    };

    // ---- hierarchy
    // Appends the child to the parent's children; a child already under that parent keeps its
    // place. Refuses dead entities and links that would make a cycle.
    bool set_parent(Entity child, Entity parent);
    // Puts the child at `index` (clamped) among the parent's children, moving it if already there.
    bool insert_child(Entity parent, std::size_t index, Entity child);
    void remove_parent(Entity child);
    // Makes `children` (in this order) the parent's children; former children lose their parent.
    bool replace_children(Entity parent, const std::vector<Entity>& children);
    Entity parent(Entity e) const {
        const ChildOf* c = get<ChildOf>(e);
        return c ? c->parent : Entity{};
    }
    std::span<const Entity> children(Entity e) const {
        const Children* c = get<Children>(e);
        return c ? std::span<const Entity>(c->list) : std::span<const Entity>();
    }
    std::vector<Entity> ancestors(Entity e) const;   // parent first, root last
    std::vector<Entity> descendants(Entity e) const; // breadth-first, children in order
    Entity root(Entity e) const;

    // ---- deferred commands
    Commands commands();
    void queue(detail::Task task) { commands_.push_back(std::move(task)); }
    // Applies queued commands in order, including those queued while applying.
    void flush();
    std::size_t pending_commands() const { return commands_.size(); }

    // ---- messages
    template <class T> Messages<T>& messages();
    template <class T> void send(T message) { messages<T>().send(std::move(message)); }
    void update_messages();

    // ---- observers
    // Global: sees every event of the type once, at its target (untargeted events too).
    template <class E> ObserverId add_observer(std::function<void(World&, On<E>&)> fn) {
        return add_observer_erased(type_of<E>(), Entity{}, wrap_observer<E>(std::move(fn)));
    }
    template <class E> ObserverId observe(Entity e, std::function<void(World&, On<E>&)> fn) {
        return add_observer_erased(type_of<E>(), e, wrap_observer<E>(std::move(fn)));
    }
    void remove_observer(ObserverId id);
    // Untargeted: the global observers only. Returns the event as the observers left it.
    template <class E> E trigger(E event) {
        On<E> on;
        on.payload = &event;
        dispatch(type_of<E>(), Entity{}, on, false);
        return event;
    }
    template <class E> E trigger(Entity target, E event) {
        On<E> on;
        on.payload = &event;
        dispatch(type_of<E>(), target, on, event_bubbles<E>());
        return event;
    }

    // ---- one-shot systems
    SystemId register_system(SystemFn fn, std::string name = {});
    expected<void, std::string> run_system(SystemId id);
    bool unregister_system(SystemId id);

    // ---- queries
    template <class... Ps> Query<Ps...> query();

    // ---- erased access (queries, scenes, tools)
    template <class T> Pool<T>* find_pool() const {
        const TypeInfo& t = type_of<T>();
        return t.index < types_.size() ? static_cast<Pool<T>*>(types_[t.index].pool.get()) : nullptr;
    }
    PoolBase* find_pool(const TypeInfo& t) const {
        return t.index < types_.size() ? types_[t.index].pool.get() : nullptr;
    }
    // Moves whenever a pool grows (its arrays may move): iteration reloads its pointers then.
    std::uint64_t layout_version() const { return layout_version_; }
    // Queries hold this while iterating so removals don't move what they visit.
    class IterGuard {
    public:
        explicit IterGuard(World& w) : world_(w) { ++w.iterating_; }
        ~IterGuard() {
            if (--world_.iterating_ == 0) world_.compact_pending();
        }
        IterGuard(const IterGuard&) = delete;
        IterGuard& operator=(const IterGuard&) = delete;

    private:
        World& world_;
    };

private:
    enum HookKind { HookAdd, HookInsert, HookReplace, HookRemove, HookKinds };
    struct ResourceSlot {
        void* ptr = nullptr;
        void (*destroy)(void*) = nullptr;
        Tick added = 0, changed = 0;
    };
    struct TypeSlot {
        const TypeInfo* info = nullptr;
        std::unique_ptr<PoolBase> pool;
        std::deque<Hook> hooks[HookKinds]; // a deque: a hook may add hooks while running
        std::vector<std::pair<const TypeInfo*, std::function<void(World&, Entity)>>> required;
        std::optional<ResourceSlot> resource;
        void (*update_messages)(void*) = nullptr;
        bool track_removed = false;
        std::vector<std::pair<Entity, Tick>> removed; // by removal, oldest first
        std::size_t removed_older = 0;                // entries before this are from the last frame
        bool has_hooks(HookKind k) const { return !hooks[k].empty(); }
    };
    // Eight bytes: a million entities are eight megabytes of records, all of it touched.
    struct EntityRecord {
        std::uint32_t generation = 0;
        std::uint32_t signature = npos; // npos while the slot is free
        bool alive() const { return signature != npos; }
    };
    struct Signature {
        std::vector<std::uint32_t> types;                                 // sorted type indices
        std::vector<std::pair<std::uint32_t, std::uint32_t>> plus, minus; // type -> signature
    };
    struct OneShot {
        std::string name;
        SystemFn fn;
        Tick last_run = 0;
        bool running = false;
    };

    TypeSlot& type_slot(const TypeInfo& t) {
        if (t.index < types_.size() && types_[t.index].info) return types_[t.index];
        return new_type_slot(t);
    }
    TypeSlot& new_type_slot(const TypeInfo& t);
    const ResourceSlot* resource_slot(const TypeInfo& t) const {
        return t.index < types_.size() && types_[t.index].resource ? &*types_[t.index].resource : nullptr;
    }
    ResourceSlot* resource_slot(const TypeInfo& t) {
        return t.index < types_.size() && types_[t.index].resource ? &*types_[t.index].resource : nullptr;
    }
    template <class T> T* try_resource_mut_silent() {
        ResourceSlot* r = resource_slot(type_of<T>());
        return r ? static_cast<T*>(r->ptr) : nullptr;
    }
    bool drop_resource(const TypeInfo& t);
    std::optional<Tick> component_tick(const TypeInfo& t, Entity e, bool added) const;
    void clamp_old_ticks();

    void add_hook(const TypeInfo& t, HookKind kind, Hook h);
    void run_hooks(std::uint32_t type_index, HookKind kind, Entity e);
    void add_required(const TypeInfo& owner, const TypeInfo& required, std::function<void(World&, Entity)> make);
    void insert_required(std::uint32_t type_index, Entity e);
    template <class T> bool insert_plain(Entity e, T value);
    void note_added(Entity e, std::uint32_t type_index) {
        EntityRecord& r = entities_[e.index];
        const auto& plus = signatures_[r.signature].plus;
        for (const auto& [t, to] : plus) // usually one of very few edges
            if (t == type_index) {
                r.signature = to;
                return;
            }
        r.signature = signature_step(r.signature, type_index, true);
    }
    bool erase_component(PoolBase& pool, Entity e, bool hooks = true); // remove hooks run first
    void note_removed(std::uint32_t type_index, Entity e) {
        if (types_[type_index].track_removed) types_[type_index].removed.emplace_back(e, tick_);
    }
    void track_removals(const TypeInfo& t);
    std::vector<Entity> removed_of(const TypeInfo& t);
    void compact_pending();
    std::uint32_t signature_step(std::uint32_t from, std::uint32_t type, bool add);
    void despawn_one(Entity e, std::vector<Entity>* children_out);
    void finish_despawn(Entity e);
    void detach_from_parent(Entity child);
    bool creates_cycle(Entity child, Entity parent) const;

    ObserverId add_observer_erased(const TypeInfo& event, Entity watched, ErasedObserver fn);
    void dispatch(const TypeInfo& event, Entity target, TriggerBase& trigger, bool bubble);
    void run_observers(std::uint32_t event_index, Entity at, TriggerBase& trigger, bool globals);
    void purge_observers();
    template <class E> static ErasedObserver wrap_observer(std::function<void(World&, On<E>&)> fn) {
        return [fn = std::move(fn)](World& w, TriggerBase& t) { fn(w, static_cast<On<E>&>(t)); };
    }

    std::vector<TypeSlot> types_;
    GrowArray<EntityRecord> entities_;
    GrowArray<std::uint32_t> free_;
    std::size_t living_ = 0;
    std::vector<Signature> signatures_;
    std::map<std::vector<std::uint32_t>, std::uint32_t> signature_ids_;
    Tick tick_ = 1;
    Tick last_run_ = 0;
    bool in_system_ = false;
    Tick last_tick_check_ = 0;
    int iterating_ = 0;
    std::uint64_t layout_version_ = 0;
    std::vector<PoolBase*> to_compact_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> requiring_; // (entity index, type) on the way in
    std::vector<detail::Task> commands_;
    bool flushing_ = false;
    std::vector<std::uint32_t> message_types_;
    std::vector<std::uint32_t> removal_types_;
    std::unordered_map<std::uint32_t, std::unique_ptr<detail::ObserverRecord>> observers_; // by id
    std::uint32_t next_observer_id_ = 1;
    std::vector<detail::ObserverRecord*> doomed_;                        // removed, freed when no dispatch runs
    std::vector<std::vector<detail::ObserverRecord*>> global_observers_; // by event type index
    int dispatching_ = 0;
    std::vector<std::optional<OneShot>> one_shots_; // by id - 1
};

// ---- template members

template <class T> bool World::insert(Entity e, T value) {
    if constexpr (std::is_same_v<T, ChildOf>) {
        return set_parent(e, value.parent);
    } else if constexpr (std::is_same_v<T, Children>) {
        return replace_children(e, value.list);
    } else {
        return insert_plain(e, std::move(value));
    }
}

template <class T> bool World::insert_plain(Entity e, T value) {
    if (!alive(e)) return false;
    const TypeInfo& info = type_of<T>();
    const std::uint32_t ti = info.index;
    if (!type_slot(info).pool) types_[ti].pool = std::make_unique<Pool<T>>();
    auto* pool = static_cast<Pool<T>*>(types_[ti].pool.get());
    std::uint32_t s = pool->slot(e.index);
    if (s == npos && !types_[ti].required.empty()) {
        insert_required(ti, e);
        if (!alive(e)) return false;
        s = pool->slot(e.index);
    }
    if (s != npos) {
        if (types_[ti].has_hooks(HookReplace)) {
            run_hooks(ti, HookReplace, e);
            if (!alive(e)) return false;
            s = pool->slot(e.index);
        }
        if (s != npos) {
            pool->data[s] = std::move(value);
            pool->mark_changed(s, tick_);
            if (types_[ti].has_hooks(HookInsert)) run_hooks(ti, HookInsert, e);
            return true;
        }
    }
    pool->push(e, std::move(value), tick_);
    ++layout_version_;
    note_added(e, ti);
    if (types_[ti].has_hooks(HookAdd)) run_hooks(ti, HookAdd, e);
    if (types_[ti].has_hooks(HookInsert) && alive(e)) run_hooks(ti, HookInsert, e);
    return true;
}

template <class T> bool World::remove(Entity e) {
    if constexpr (std::is_same_v<T, ChildOf>) {
        bool had = has<ChildOf>(e);
        remove_parent(e);
        return had;
    } else if constexpr (std::is_same_v<T, Children>) {
        bool had = has<Children>(e);
        replace_children(e, {});
        return had;
    } else {
        PoolBase* p = find_pool(type_of<T>());
        if (!p || !alive(e) || !p->contains(e.index)) return false;
        return erase_component(*p, e);
    }
}

template <class T> std::optional<T> World::take(Entity e) {
    if constexpr (std::is_same_v<T, ChildOf> || std::is_same_v<T, Children>) {
        std::optional<T> out;
        if (const T* v = get<T>(e)) out = *v;
        remove<T>(e);
        return out;
    } else {
        Pool<T>* p = find_pool<T>();
        if (!p || !alive(e) || !p->contains(e.index)) return std::nullopt;
        if (types_[type_of<T>().index].has_hooks(HookRemove)) {
            run_hooks(type_of<T>().index, HookRemove, e);
            if (!alive(e) || !p->contains(e.index)) return std::nullopt;
        }
        std::optional<T> out(std::move(p->data[p->slot(e.index)]));
        erase_component(*p, e, false);
        return out;
    }
}

template <class T> T& World::insert_resource(T value) {
    TypeSlot& ts = type_slot(type_of<T>());
    if (ts.resource) {
        T& r = *static_cast<T*>(ts.resource->ptr);
        r = std::move(value);
        ts.resource->changed = tick_;
        return r;
    }
    ResourceSlot r;
    r.ptr = new T(std::move(value));
    r.destroy = &detail::destroy_of<T>;
    r.added = r.changed = tick_;
    ts.resource = r;
    return *static_cast<T*>(r.ptr);
}

template <class T> Messages<T>& World::messages() {
    const TypeInfo& t = type_of<Messages<T>>();
    if (Messages<T>* m = try_resource_mut_silent<Messages<T>>()) return *m;
    Messages<T>& m = insert_resource(Messages<T>{});
    types_[t.index].update_messages = [](void* p) { static_cast<Messages<T>*>(p)->update(); };
    message_types_.push_back(t.index);
    return m;
}

template <class T> template <class F> std::size_t MessageReader<T>::read(const World& world, F&& fn) {
    const Messages<T>* m = world.try_resource<Messages<T>>();
    if (!m) return 0;
    return m->read_from(cursor_, fn);
}

template <class T> std::vector<T> MessageReader<T>::read(const World& world) {
    std::vector<T> out;
    read(world, [&](const T& m) { out.push_back(m); });
    return out;
}

namespace detail {
template <class T> void insert_erased(World& world, Entity e, void* value) {
    world.insert(e, std::move(*static_cast<T*>(value)));
}
} // namespace detail

} // namespace engine
