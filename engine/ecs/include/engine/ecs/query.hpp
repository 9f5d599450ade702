#pragma once
// Queries over several components:
//   world.query<Position, const Velocity, Opt<Label>>().without<Frozen>().each(
//       [](Entity e, Position& p, const Velocity& v, Label* label) { ... });
// Parameters: `const T` reads; `T` writes (every visited T counts as changed); `Mut<T>` marks
// only on write() or on a set() that changes the value; `Opt<T>` gives a pointer, null when
// absent. Filters: with, without, changed, added (added/changed after the running system last
// ran). Order: the order in which entities got the first non-optional component, unaffected by
// removals of others. Structural changes while iterating belong in commands.
#include <engine/ecs/world.hpp>

#include <array>
#include <tuple>
#include <utility>

namespace engine {

template <class T> struct Opt {};

template <class T> class Mut {
public:
    Mut(T* value, Tick* changed, Tick now, Tick* pool_changed, const World* world)
        : value_(value), changed_(changed), pool_changed_(pool_changed), world_(world), now_(now) {}
    const T& get() const { return *value_; }
    const T* operator->() const { return value_; }
    const T& operator*() const { return *value_; }
    T& write() {
        *changed_ = now_;
        // The clock rather than `now_`: a callback may have moved it since the query began, and
        // the pool's mark must never go back.
        *pool_changed_ = world_->change_tick();
        return *value_;
    }
    // Compare before write: true (and marked) only when the value differs.
    bool set(T value) {
        if (*value_ == value) return false;
        write() = std::move(value);
        return true;
    }

private:
    T* value_;
    Tick* changed_;
    Tick* pool_changed_;
    const World* world_;
    Tick now_;
};

namespace detail {
// A pool's arrays as raw pointers, for the iteration loop.
template <class C> struct Column {
    C* data = nullptr;
    Tick* changed = nullptr;
    const std::uint32_t* sparse = nullptr;
    std::size_t sparse_size = 0;
    Tick* pool_changed = nullptr;
    const World* world = nullptr;
    void load(Pool<C>* p, const World& w) {
        if (!p) return;
        data = p->data.data();
        changed = p->changed.data();
        sparse = p->sparse.data();
        sparse_size = p->sparse.size();
        pool_changed = &p->last_changed;
        world = &w;
    }
    std::uint32_t slot(std::uint32_t index) const { return index < sparse_size ? sparse[index] : npos; }
};

// `marks_all`: every visited component counts as written; the query marks its pool once, before
// visiting, instead of at each entity.
template <class P> struct Param {
    using C = std::remove_const_t<P>;
    static constexpr bool required = true;
    static constexpr bool marks_all = !std::is_const_v<P>;
    static P& fetch(Pool<C>* pool, std::uint32_t s, Tick now, const World&) {
        if constexpr (marks_all) pool->changed[s] = now;
        return pool->data[s];
    }
    static P& take(Column<C>& c, std::uint32_t s, Tick now) {
        if constexpr (marks_all) c.changed[s] = now;
        return c.data[s];
    }
};
template <class T> struct Param<Opt<T>> {
    using C = std::remove_const_t<T>;
    static constexpr bool required = false;
    static constexpr bool marks_all = !std::is_const_v<T>;
    static T* fetch(Pool<C>* pool, std::uint32_t s, Tick now, const World&) {
        if (s == npos) return nullptr;
        if constexpr (marks_all) pool->changed[s] = now;
        return &pool->data[s];
    }
    static T* take(Column<C>& c, std::uint32_t s, Tick now) {
        if (s == npos) return nullptr;
        if constexpr (marks_all) c.changed[s] = now;
        return &c.data[s];
    }
};
template <class T> struct Param<Mut<T>> {
    using C = T;
    static constexpr bool required = true;
    static constexpr bool marks_all = false;
    static Mut<T> fetch(Pool<C>* pool, std::uint32_t s, Tick now, const World& w) {
        return Mut<T>(&pool->data[s], &pool->changed[s], now, &pool->last_changed, &w);
    }
    static Mut<T> take(Column<C>& c, std::uint32_t s, Tick now) {
        return Mut<T>(&c.data[s], &c.changed[s], now, c.pool_changed, c.world);
    }
};

enum class FilterKind : std::uint8_t { With, Without, Changed, Added };
struct Filter {
    FilterKind kind;
    const TypeInfo* type;
};
// Erased check of the filters; kept out of line so each query type stays small.
bool pass_filters(const World& w, const std::vector<Filter>& filters, std::uint32_t index);
// False when no entity can pass, judged from the pools alone (nothing changed or added since the
// running system last ran, or a required pool missing): the query then visits nothing.
bool filters_may_pass(const World& w, const std::vector<Filter>& filters);
} // namespace detail

template <class... Ps> class Query {
    static constexpr std::size_t N = sizeof...(Ps);
    static constexpr std::size_t driver_index() {
        constexpr bool req[] = {detail::Param<Ps>::required..., false};
        for (std::size_t i = 0; i < N; ++i)
            if (req[i]) return i;
        return N;
    }
    static constexpr std::size_t D = driver_index();

public:
    explicit Query(World& w) : world_(&w) {}

    template <class T> Query& with() { return filter(detail::FilterKind::With, type_of<T>()); }
    template <class T> Query& without() { return filter(detail::FilterKind::Without, type_of<T>()); }
    template <class T> Query& changed() { return filter(detail::FilterKind::Changed, type_of<T>()); }
    template <class T> Query& added() { return filter(detail::FilterKind::Added, type_of<T>()); }

    // fn(Entity, args...) or fn(args...)
    template <class F> void each(F&& fn) {
        auto pools = std::make_tuple(world_->find_pool<typename detail::Param<Ps>::C>()...);
        if (!all_required_present(pools, std::index_sequence_for<Ps...>{})) return;
        if (!filters_.empty() && !detail::filters_may_pass(*world_, filters_)) return;
        World::IterGuard guard(*world_);
        const Tick now = world_->change_tick();
        mark_pools(pools, now, std::index_sequence_for<Ps...>{});
        if constexpr (D < N) {
            // Raw columns in locals keep the loop tight; they are reloaded only when the callback
            // grew a pool (the world's layout version moved).
            PoolBase* driver = std::get<D>(pools);
            const std::size_t n = driver->owners.size();
            std::tuple<detail::Column<typename detail::Param<Ps>::C>...> cols;
            const std::uint32_t* owners = nullptr;
            std::uint64_t version = 0;
            auto load = [&] {
                load_columns(cols, pools, *world_, std::index_sequence_for<Ps...>{});
                owners = driver->owners.data();
                version = world_->layout_version();
            };
            load();
            auto loop = [&](auto filtered) {
                for (std::size_t i = 0; i < n; ++i) {
                    const std::uint32_t index = owners[i];
                    if (index == npos) continue;
                    visit_columns<decltype(filtered)::value>(fn, cols, index, static_cast<std::uint32_t>(i), now,
                                                             std::index_sequence_for<Ps...>{});
                    if (world_->layout_version() != version) load();
                }
            };
            if (filters_.empty()) loop(std::false_type{});
            else loop(std::true_type{});
        } else {
            for (Entity e : world_->all_entities())
                if (world_->alive(e)) visit(fn, pools, e, npos, now, std::index_sequence_for<Ps...>{});
        }
    }

    // Runs fn for one entity when it matches; false otherwise.
    template <class F> bool get(Entity e, F&& fn) {
        if (!world_->alive(e)) return false;
        auto pools = std::make_tuple(world_->find_pool<typename detail::Param<Ps>::C>()...);
        if (!all_required_present(pools, std::index_sequence_for<Ps...>{})) return false;
        if (!filters_.empty() && !detail::filters_may_pass(*world_, filters_)) return false;
        World::IterGuard guard(*world_);
        std::uint32_t ds = npos;
        if constexpr (D < N) {
            ds = std::get<D>(pools)->slot(e.index);
            if (ds == npos) return false;
        }
        const Tick now = world_->change_tick();
        mark_pools(pools, now, std::index_sequence_for<Ps...>{});
        return visit(fn, pools, e, ds, now, std::index_sequence_for<Ps...>{});
    }

    std::vector<Entity> entities() {
        std::vector<Entity> out;
        each_entity([&](Entity e) { out.push_back(e); });
        return out;
    }
    std::size_t count() {
        std::size_t n = 0;
        each_entity([&](Entity) { ++n; });
        return n;
    }
    bool empty() { return count() == 0; }
    // The first matching entity, or null.
    Entity first() {
        Entity found;
        each_entity([&](Entity e) {
            if (!found) found = e;
        });
        return found;
    }

private:
    Query& filter(detail::FilterKind k, const TypeInfo& t) {
        filters_.push_back({k, &t});
        return *this;
    }

    template <class Pools, std::size_t... I>
    static bool all_required_present(const Pools& pools, std::index_sequence<I...>) {
        return ((!detail::Param<Ps>::required || std::get<I>(pools) != nullptr) && ...);
    }

    template <class F> void each_entity(F&& fn) {
        // Counting must not mark anything changed: read through const access.
        auto pools = std::make_tuple(world_->find_pool<typename detail::Param<Ps>::C>()...);
        if (!all_required_present(pools, std::index_sequence_for<Ps...>{})) return;
        if (!filters_.empty() && !detail::filters_may_pass(*world_, filters_)) return;
        World::IterGuard guard(*world_);
        auto matches = [&](Entity e, std::uint32_t ds) {
            return slots_ok(pools, e, ds, std::index_sequence_for<Ps...>{}) &&
                   (filters_.empty() || detail::pass_filters(*world_, filters_, e.index));
        };
        if constexpr (D < N) {
            PoolBase* driver = std::get<D>(pools);
            const std::size_t n = driver->owners.size();
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t index = driver->owners[i];
                if (index == npos) continue;
                const Entity e{index, world_->generation_at(index)};
                if (matches(e, static_cast<std::uint32_t>(i))) fn(e);
            }
        } else {
            for (Entity e : world_->all_entities())
                if (matches(e, npos)) fn(e);
        }
    }

    template <class Pools, std::size_t... I>
    static bool slots_ok(const Pools& pools, Entity e, [[maybe_unused]] std::uint32_t ds, std::index_sequence<I...>) {
        return ((I == D || !detail::Param<Ps>::required || std::get<I>(pools)->contains(e.index)) && ...);
    }

    template <class Cols, class Pools, std::size_t... I>
    static void load_columns(Cols& cols, Pools& pools, const World& w, std::index_sequence<I...>) {
        (std::get<I>(cols).load(std::get<I>(pools), w), ...);
    }

    template <class Pools, std::size_t... I> static void mark_pools(Pools& pools, Tick now, std::index_sequence<I...>) {
        (
            [&] {
                if constexpr (detail::Param<Ps>::marks_all)
                    if (PoolBase* p = std::get<I>(pools)) p->last_changed = now;
            }(),
            ...);
    }

    template <bool filtered, class F, class Cols, std::size_t... I>
    // The handle (index and generation) is made only for a callback that takes it: a loop that
    // needs the components alone reads no entity records.
    void visit_columns(F& fn, Cols& cols, std::uint32_t index, std::uint32_t ds, Tick now, std::index_sequence<I...>) {
        std::array<std::uint32_t, N + 1> s{};
        bool ok = true;
        (
            [&] {
                if constexpr (I == D) {
                    s[I] = ds;
                } else {
                    s[I] = std::get<I>(cols).slot(index);
                    if (detail::Param<Ps>::required && s[I] == npos) ok = false;
                }
            }(),
            ...);
        if (!ok) return;
        if constexpr (filtered)
            if (!detail::pass_filters(*world_, filters_, index)) return;
        if constexpr (std::is_invocable_v<F&, Entity, decltype(detail::Param<Ps>::take(std::get<I>(cols), 0, now))...>)
            fn(Entity{index, world_->generation_at(index)}, detail::Param<Ps>::take(std::get<I>(cols), s[I], now)...);
        else fn(detail::Param<Ps>::take(std::get<I>(cols), s[I], now)...);
    }

    template <class F, class Pools, std::size_t... I>
    bool visit(F& fn, Pools& pools, Entity e, std::uint32_t ds, Tick now, std::index_sequence<I...>) {
        std::array<std::uint32_t, N + 1> s{};
        bool ok = true;
        (
            [&] {
                if constexpr (I == D) {
                    s[I] = ds;
                } else {
                    auto* p = std::get<I>(pools);
                    s[I] = p ? p->slot(e.index) : npos;
                    if (detail::Param<Ps>::required && s[I] == npos) ok = false;
                }
            }(),
            ...);
        if (!ok) return false;
        if (!filters_.empty() && !detail::pass_filters(*world_, filters_, e.index)) return false;
        if constexpr (std::is_invocable_v<F&, Entity,
                                          decltype(detail::Param<Ps>::fetch(std::get<I>(pools), 0, now, *world_))...>)
            fn(e, detail::Param<Ps>::fetch(std::get<I>(pools), s[I], now, *world_)...);
        else fn(detail::Param<Ps>::fetch(std::get<I>(pools), s[I], now, *world_)...);
        return true;
    }

    World* world_;
    std::vector<detail::Filter> filters_;
};

template <class... Ps> Query<Ps...> World::query() { return Query<Ps...>(*this); }

} // namespace engine
