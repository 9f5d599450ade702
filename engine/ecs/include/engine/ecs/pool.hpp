#pragma once
// One pool per component type: a sparse set (entity index -> slot) over a dense array kept in
// insertion order. Removal leaves a hole instead of swapping, so iteration order never depends on
// what was removed; holes are squeezed out (order kept) once they outnumber the living.
#include <engine/ecs/grow_array.hpp>
#include <engine/ecs/type.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

// When slots got their component: slots are filled in order and the clock never goes back, so the
// ticks rise with the slot and are kept as runs, one per tick that added anything.
struct AddedRun {
    std::uint32_t slot = 0; // the run's first slot
    Tick tick = 0;
};

struct PoolBase {
    const TypeInfo* type = nullptr;
    GrowArray<std::uint32_t> sparse; // entity index -> slot, npos when absent
    GrowArray<std::uint32_t> owners; // slot -> the owner's entity index; npos for a hole
    GrowArray<Tick> changed;         // slot -> tick
    GrowArray<AddedRun> added_runs;  // by slot
    std::uint32_t holes = 0;
    // No slot carries a later change tick than this (it may be later than all of them): a filter
    // on "changed since" answers for the whole pool when nothing moved.
    Tick last_changed = 0;

    virtual ~PoolBase() = default;
    virtual void* at(std::uint32_t slot) = 0;
    virtual void erase(std::uint32_t slot) = 0; // destroys what the value owns, leaves a hole
    virtual void compact() = 0;

    std::uint32_t slot(std::uint32_t index) const { return index < sparse.size() ? sparse[index] : npos; }
    bool contains(std::uint32_t index) const { return slot(index) != npos; }
    std::size_t live() const { return owners.size() - holes; }
    bool wants_compaction() const { return holes > 32 && holes * 2 > owners.size(); }
    // The tick at which the slot got its component.
    Tick added(std::uint32_t s) const {
        const AddedRun* after = std::upper_bound(added_runs.begin(), added_runs.end(), s,
                                                 [](std::uint32_t slot, const AddedRun& r) { return slot < r.slot; });
        return (after - 1)->tick;
    }
    // No slot got its component later than this; 0 for a pool that never held one.
    Tick last_added() const { return added_runs.empty() ? 0 : added_runs.back().tick; }
    void mark_changed(std::uint32_t s, Tick tick) {
        changed[s] = tick;
        last_changed = tick;
    }
    template <class F> void for_each_added_tick(F&& f) {
        for (AddedRun& r : added_runs) f(r.tick);
    }

protected:
    // Owners are kept as indices: the world holds the generations, and a million components
    // cost four bytes less each.
    void link(std::uint32_t index, Tick tick) {
        if (index >= sparse.size()) sparse.resize(index + 1, npos);
        const auto s = static_cast<std::uint32_t>(owners.size());
        sparse[index] = s;
        if (added_runs.empty() || added_runs.back().tick != tick) added_runs.push_back({s, tick});
        owners.push_back(index);
        changed.push_back(tick);
        last_changed = tick;
    }
    void unlink(std::uint32_t s) {
        sparse[owners[s]] = npos;
        owners[s] = npos;
        ++holes;
    }
    // Moves the living entries forward in order; `move_value(from, to)` moves the payload.
    template <class MoveValue> std::size_t squeeze(MoveValue&& move_value) {
        std::size_t out = 0;
        GrowArray<AddedRun> runs;
        const std::size_t n = owners.size();
        for (std::size_t r = 0; r < added_runs.size(); ++r) {
            const std::size_t first = out, end = r + 1 < added_runs.size() ? added_runs[r + 1].slot : n;
            for (std::size_t in = added_runs[r].slot; in < end; ++in) {
                const std::uint32_t owner = owners[in];
                if (owner == npos) continue;
                if (in != out) {
                    move_value(in, out);
                    owners[out] = owner;
                    changed[out] = changed[in];
                    sparse[owner] = static_cast<std::uint32_t>(out);
                }
                ++out;
            }
            if (out > first && (runs.empty() || runs.back().tick != added_runs[r].tick))
                runs.push_back({static_cast<std::uint32_t>(first), added_runs[r].tick});
        }
        owners.truncate(out);
        changed.truncate(out);
        added_runs = std::move(runs);
        holes = 0;
        return out;
    }
};

template <class T> struct Pool final : PoolBase {
    // Plain values grow in place like the bookkeeping arrays; others need their moves.
    static constexpr bool plain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
    std::conditional_t<plain, GrowArray<T>, std::vector<T>> data;

    Pool() { type = &type_of<T>(); }
    void* at(std::uint32_t s) override { return &data[s]; }

    T& push(Entity e, T value, Tick tick) {
        link(e.index, tick);
        data.push_back(std::move(value));
        return data.back();
    }
    void erase(std::uint32_t s) override {
        [[maybe_unused]] T gone = std::move(data[s]);
        unlink(s);
    }
    void compact() override {
        std::size_t n = squeeze([&](std::size_t from, std::size_t to) { data[to] = std::move(data[from]); });
        if constexpr (plain) data.truncate(n);
        else data.erase(data.begin() + static_cast<std::ptrdiff_t>(n), data.end());
    }
};

namespace detail {
template <class T> std::unique_ptr<PoolBase> make_pool_of() { return std::make_unique<Pool<T>>(); }
} // namespace detail

} // namespace engine
