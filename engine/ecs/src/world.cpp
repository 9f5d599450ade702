// Entities, component bookkeeping, hooks, resources, messages and one-shot systems.
#include <engine/ecs/commands.hpp>
#include <engine/ecs/world.hpp>

#include <algorithm>

namespace engine {

// Signature 0 is the empty list of types; spawn relies on it for entities without components.
World::World() {
    signatures_.push_back({});
    signature_ids_[{}] = 0;
}

World::~World() {
    // Components and resources may own handles that look at nothing else; plain teardown.
    for (TypeSlot& t : types_)
        if (t.resource && t.resource->destroy) t.resource->destroy(t.resource->ptr);
}

// The slot table is indexed by type number and grows to fit, so slots in between may have no info
// yet.
World::TypeSlot& World::new_type_slot(const TypeInfo& t) {
    if (t.index >= types_.size()) types_.resize(t.index + 1);
    TypeSlot& s = types_[t.index];
    if (!s.info) s.info = &t;
    return s;
}

// ---- entities

Entity World::spawn() {
    std::uint32_t index;
    if (!free_.empty()) {
        // The index freed last is reused first. finish_despawn has already raised its generation,
        // so after entity 5 of generation 3 is despawned, the next spawn gives 5 with generation 4
        // and old handles no longer match.
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entities_.size());
        entities_.push_back({});
    }
    EntityRecord& r = entities_[index];
    r.signature = 0;
    ++living_;
    return {index, r.generation};
}

std::vector<Entity> World::all_entities() const {
    std::vector<Entity> out;
    out.reserve(living_);
    for (std::uint32_t i = 0; i < entities_.size(); ++i)
        if (entities_[i].alive()) out.push_back({i, entities_[i].generation});
    return out;
}

// The types come in ascending index order, as signatures are kept sorted; a dead entity gives an
// empty list.
std::vector<const TypeInfo*> World::component_types(Entity e) const {
    std::vector<const TypeInfo*> out;
    if (!alive(e)) return out;
    for (std::uint32_t t : signatures_[entities_[e.index].signature].types) out.push_back(types_[t].info);
    return out;
}

// Finds the signature reached by adding or removing one type. Each answer is cached as an edge on
// `from`, so the list is built and looked up only the first time.
std::uint32_t World::signature_step(std::uint32_t from, std::uint32_t type, bool add) {
    auto& edges = add ? signatures_[from].plus : signatures_[from].minus;
    for (auto [t, to] : edges)
        if (t == type) return to;
    std::vector<std::uint32_t> types = signatures_[from].types;
    // Lists stay sorted so that the same types always find the same signature, whatever order they
    // were added in: {2, 7} plus 4 is {2, 4, 7}. Adding a type already there, or removing an
    // absent one, leads back to the same signature.
    auto at = std::lower_bound(types.begin(), types.end(), type);
    if (add) {
        if (at == types.end() || *at != type) types.insert(at, type);
    } else if (at != types.end() && *at == type) {
        types.erase(at);
    }
    std::uint32_t to;
    if (auto found = signature_ids_.find(types); found != signature_ids_.end()) {
        to = found->second;
    } else {
        to = static_cast<std::uint32_t>(signatures_.size());
        signature_ids_.emplace(types, to);
        // The edge list is looked up again after this rather than through `edges`, which may no
        // longer be valid once signatures_ has grown.
        signatures_.push_back({std::move(types), {}, {}});
    }
    (add ? signatures_[from].plus : signatures_[from].minus).push_back({type, to});
    return to;
}

// The pool must hold a component for e, since its slot is used without a check.
bool World::erase_component(PoolBase& pool, Entity e, bool hooks) {
    const std::uint32_t ti = pool.type->index;
    if (hooks && types_[ti].has_hooks(HookRemove)) {
        run_hooks(ti, HookRemove, e);
        // The hook may have despawned the entity or removed the component itself, and then there
        // is nothing left to erase.
        if (!alive(e) || !pool.contains(e.index)) return true;
    }
    pool.erase(pool.slot(e.index));
    note_removed(ti, e);
    EntityRecord& r = entities_[e.index];
    r.signature = signature_step(r.signature, ti, false);
    if (pool.wants_compaction()) {
        // Compacting changes the pool's layout, so during iteration the pool is only queued, and
        // only once.
        if (iterating_ == 0) {
            pool.compact();
            ++layout_version_;
        } else if (std::find(to_compact_.begin(), to_compact_.end(), &pool) == to_compact_.end())
            to_compact_.push_back(&pool);
    }
    return true;
}

// Does not look at iterating_ itself, so it must be called when no iteration is under way. The
// need is checked again because a pool may have changed since it was queued.
void World::compact_pending() {
    for (PoolBase* p : to_compact_)
        if (p->wants_compaction()) {
            p->compact();
            ++layout_version_;
        }
    to_compact_.clear();
}

std::optional<Tick> World::component_tick(const TypeInfo& t, Entity e, bool added) const {
    const PoolBase* p = find_pool(t);
    // Slots are looked up by index alone, so without the alive check an old handle could read the
    // tick of the entity now using its index.
    if (!p || !alive(e)) return std::nullopt;
    std::uint32_t s = p->slot(e.index);
    if (s == npos) return std::nullopt;
    return added ? p->added(s) : p->changed[s];
}

// Has to reach every tick the world stores, or one left out could age until a wrapping comparison
// takes it for new. Schedules keep their own ticks and clamp them at the start of each run.
void World::clamp_old_ticks() {
    last_tick_check_ = tick_;
    for (TypeSlot& t : types_) {
        if (t.pool) {
            t.pool->for_each_added_tick([&](Tick& a) { clamp_tick(a); });
            for (Tick& c : t.pool->changed) clamp_tick(c);
            clamp_tick(t.pool->last_changed);
        }
        if (t.resource) {
            clamp_tick(t.resource->added);
            clamp_tick(t.resource->changed);
        }
    }
    for (std::uint32_t t : removal_types_)
        for (auto& [e, tick] : types_[t].removed) clamp_tick(tick);
    for (auto& s : one_shots_)
        if (s) clamp_tick(s->last_run);
    if (in_system_) clamp_tick(last_run_);
}

void World::skip_ticks(std::uint64_t n) {
    while (n > 0) {
        // Moves on by at most half a check interval and clamps after each step, so no stored tick
        // can age past the limit within one large jump.
        const Tick step = static_cast<Tick>(std::min<std::uint64_t>(n, kTickCheckInterval / 2));
        tick_ += step;
        n -= step;
        clamp_old_ticks();
    }
}

void World::despawn(Entity e) {
    if (!alive(e)) return;
    if (!has<Children>(e)) { // the common leaf: no stack to build
        despawn_one(e, nullptr);
        return;
    }
    // An explicit stack, not recursion: deep trees must not overflow. Children are taken after
    // their parent is gone, so no child tries to edit a dying parent's list.
    std::vector<Entity> pending{e};
    while (!pending.empty()) {
        Entity next = pending.back();
        pending.pop_back();
        // A hook run for an earlier entity may already have despawned this one.
        if (!alive(next)) continue;
        // Marks where this entity's children begin, so that only they are reversed. Children a, b
        // are stored as b, a; a is popped first and its whole subtree goes before b.
        std::size_t before = pending.size();
        despawn_one(next, &pending);
        // Visit the children in their order.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end());
    }
}

// Despawns e alone and lets its children live on without a parent.
void World::despawn_single(Entity e) {
    if (!alive(e)) return;
    std::vector<Entity> orphans;
    despawn_one(e, &orphans);
    // The orphans still name the dead e as their parent. Hooks may have despawned some or moved
    // them to another parent, and those are left alone.
    for (Entity c : orphans)
        if (alive(c) && parent(c) == e) {
            PoolBase* p = find_pool(type_of<ChildOf>());
            erase_component(*p, c);
        }
}

// Takes one entity apart in a fixed order: parent link, hooks, observers, children, components.
// The children are handed to children_out, or despawned here when it is null.
void World::despawn_one(Entity e, std::vector<Entity>* children_out) {
    detach_from_parent(e);
    if (!alive(e)) return;
    // Hooks first, with every component still in place.
    bool hooked = false;
    for (std::uint32_t t : signatures_[entities_[e.index].signature].types) hooked |= types_[t].has_hooks(HookRemove);
    if (hooked) {
        // Iterates over a copy, since a hook may add or remove components and so change the
        // entity's signature. For the same reason each component is checked again before its hooks
        // run.
        for (std::uint32_t t : std::vector<std::uint32_t>(signatures_[entities_[e.index].signature].types)) {
            if (types_[t].has_hooks(HookRemove) && alive(e) && types_[t].pool->contains(e.index))
                run_hooks(t, HookRemove, e);
        }
        if (!alive(e)) return;
    }
    if (const auto* watched = get<detail::EntityObservers>(e)) {
        for (detail::ObserverRecord* r : watched->list)
            if (r->alive) {
                // Marked dead at once but only queued for removal, because a dispatch under way
                // may still be using the record.
                r->alive = false;
                doomed_.push_back(r);
            }
    }
    if (const Children* c = get<Children>(e)) {
        // A hook may have given a leaf children meanwhile: they go with it.
        std::vector<Entity> late;
        std::vector<Entity>& out = children_out ? *children_out : late;
        // Copied before finish_despawn, which erases the Children component that `c` points into.
        out.insert(out.end(), c->list.begin(), c->list.end());
        if (!children_out) {
            finish_despawn(e);
            for (Entity child : late) despawn(child);
            return;
        }
    }
    finish_despawn(e);
}

// Erases the components without running hooks, so callers must have run them already and e must
// still be alive.
void World::finish_despawn(Entity e) {
    for (std::uint32_t t : signatures_[entities_[e.index].signature].types) {
        PoolBase& p = *types_[t].pool;
        p.erase(p.slot(e.index));
        note_removed(t, e);
        if (p.wants_compaction()) {
            if (iterating_ == 0) {
                p.compact();
                ++layout_version_;
            } else if (std::find(to_compact_.begin(), to_compact_.end(), &p) == to_compact_.end())
                to_compact_.push_back(&p);
        }
    }
    EntityRecord& r = entities_[e.index];
    // npos marks an unused record; 0 would mean a living entity without components. The generation
    // is raised before the index goes on the free list, so it is never handed out with the old
    // one.
    r.signature = npos;
    ++r.generation;
    free_.push_back(e.index);
    --living_;
    if (!doomed_.empty() && dispatching_ == 0) purge_observers();
}

// ---- hooks and requirements

void World::add_hook(const TypeInfo& t, HookKind kind, Hook h) { type_slot(t).hooks[kind].push_back(std::move(h)); }

void World::run_hooks(std::uint32_t type_index, HookKind kind, Entity e) {
    // Hooks added meanwhile wait for the next time; deque elements stay where they are.
    const std::size_t n = types_[type_index].hooks[kind].size();
    for (std::size_t i = 0; i < n; ++i) {
        // An earlier hook may have despawned the entity; the remaining hooks are then not called.
        if (!alive(e)) return;
        types_[type_index].hooks[kind][i](*this, e);
    }
}

// Keeps one maker for each required type, compared by the address of its TypeInfo; adding the same
// requirement again replaces the maker.
void World::add_required(const TypeInfo& owner, const TypeInfo& required, std::function<void(World&, Entity)> make) {
    auto& list = type_slot(owner).required;
    for (auto& r : list)
        if (r.first == &required) {
            r.second = std::move(make);
            return;
        }
    list.push_back({&required, std::move(make)});
}

void World::insert_required(std::uint32_t type_index, Entity e) {
    // Requirements may loop back (A needs B needs A): a type on its way in is not made again.
    auto pending = [&](std::uint32_t t) {
        return std::find(requiring_.begin(), requiring_.end(), std::pair{e.index, t}) != requiring_.end();
    };
    requiring_.push_back({e.index, type_index});
    // A copy, because a maker is free to change the world, including this list of requirements.
    auto list = types_[type_index].required;
    for (auto& [info, make] : list) {
        PoolBase* p = find_pool(*info);
        if ((!p || !p->contains(e.index)) && !pending(info->index)) make(*this, e);
        // Leaves the loop rather than the function, so the entry pushed on requiring_ is still
        // popped.
        if (!alive(e)) break;
    }
    requiring_.pop_back();
}

// ---- resources

bool World::drop_resource(const TypeInfo& t) {
    if (t.index >= types_.size() || !types_[t.index].resource) return false;
    ResourceSlot r = *types_[t.index].resource;
    // The slot is emptied before destroy runs, so a destructor that looks at the world finds the
    // resource already gone.
    types_[t.index].resource.reset();
    if (r.destroy) r.destroy(r.ptr);
    return true;
}

// ---- messages

void World::update_messages() {
    for (std::uint32_t t : message_types_)
        if (types_[t].resource && types_[t].update_messages) types_[t].update_messages(types_[t].resource->ptr);
    for (std::uint32_t t : removal_types_) {
        TypeSlot& s = types_[t];
        // A removal outlives one update and is dropped at the next. If a and b are noted, the
        // first update keeps them and sets removed_older to 2; when c is noted after that, the
        // second update drops a and b and keeps c.
        s.removed.erase(s.removed.begin(), s.removed.begin() + static_cast<std::ptrdiff_t>(s.removed_older));
        s.removed_older = s.removed.size();
    }
}

// ---- removals

void World::track_removals(const TypeInfo& t) {
    TypeSlot& s = type_slot(t);
    // A type listed twice in removal_types_ would go through update_messages twice in one call and
    // lose its removals an update early.
    if (s.track_removed) return;
    s.track_removed = true;
    removal_types_.push_back(t.index);
}

// The first call for a type also starts its tracking. Despawning notes removals too, so the
// handles returned may be of dead entities.
std::vector<Entity> World::removed_of(const TypeInfo& t) {
    track_removals(t);
    std::vector<Entity> out;
    for (const auto& [e, tick] : types_[t.index].removed)
        if (tick_is_new(tick)) out.push_back(e);
    return out;
}

// ---- commands

Commands World::commands() { return Commands(*this); }

void World::flush() {
    if (flushing_) return; // the outer flush picks up what is queued meanwhile
    if (commands_.empty()) return;
    flushing_ = true;
    // One new tick is shared by all the commands of this flush.
    advance_tick();
    // Goes by index and reads the size each time, because a command may queue more; those run in
    // this same flush.
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        // Moved out before the call, since the queue may grow and relocate its elements while the
        // task runs.
        detail::Task task = std::move(commands_[i]);
        task(*this);
    }
    commands_.clear();
    flushing_ = false;
}

// ---- one-shot systems

SystemId World::register_system(SystemFn fn, std::string name) {
    one_shots_.push_back(OneShot{std::move(name), std::move(fn), 0, false});
    // Ids are the position plus one, so 0 is never a valid id. Unregistering empties the slot
    // without removing it, so ids are not reused.
    return SystemId{static_cast<std::uint32_t>(one_shots_.size())};
}

bool World::unregister_system(SystemId id) {
    if (id.value == 0 || id.value > one_shots_.size() || !one_shots_[id.value - 1]) return false;
    // A running system cannot be unregistered, not even by itself.
    if (one_shots_[id.value - 1]->running) return false;
    one_shots_[id.value - 1].reset();
    return true;
}

expected<void, std::string> World::run_system(SystemId id) {
    if (id.value == 0 || id.value > one_shots_.size() || !one_shots_[id.value - 1])
        return unexpected(std::string("there is no system with the id ") + std::to_string(id.value));
    OneShot& s = *one_shots_[id.value - 1];
    // Refuses a system that runs itself, directly or through another.
    if (s.running) return unexpected("the system “" + s.name + "” is already running");
    s.running = true;
    SystemFn fn = s.fn; // the table may grow while it runs
    Tick last = s.last_run;
    Tick now = advance_tick();
    {
        SystemScope scope(*this, last);
        fn(*this);
    }
    // Looked up again by id, because `s` may be stale if the system registered others and the
    // table grew.
    if (auto& again = one_shots_[id.value - 1]) {
        again->running = false;
        again->last_run = now;
    }
    // When the system was run from within a flush this returns at once, and the outer flush
    // applies its commands.
    flush();
    return {};
}

} // namespace engine
