#pragma once
// One pool per component type: a sparse set (entity index -> slot) over a dense array kept in
// insertion order. Removal leaves a hole instead of swapping, so iteration order never depends on
// what was removed; holes are squeezed out (order kept) once they outnumber the living.
#include <engine/ecs/type.hpp>

#include <utility>
#include <vector>

namespace engine {

struct PoolBase {
    const TypeInfo* type = nullptr;
    std::vector<std::uint32_t> sparse;   // entity index -> slot, npos when absent
    std::vector<Entity> entities;        // slot -> owner; a hole has index npos
    std::vector<Tick> added, changed;    // slot -> ticks
    std::uint32_t holes = 0;

    virtual ~PoolBase() = default;
    virtual void* at(std::uint32_t slot) = 0;
    virtual void erase(std::uint32_t slot) = 0;  // destroys what the value owns, leaves a hole
    virtual void compact() = 0;

    std::uint32_t slot(std::uint32_t index) const {
        return index < sparse.size() ? sparse[index] : npos;
    }
    bool contains(std::uint32_t index) const { return slot(index) != npos; }
    std::size_t live() const { return entities.size() - holes; }
    bool wants_compaction() const { return holes > 32 && holes * 2 > entities.size(); }

protected:
    void link(Entity e, Tick tick) {
        if (e.index >= sparse.size()) sparse.resize(std::max<std::size_t>(e.index + 1, sparse.size() * 2), npos);
        sparse[e.index] = static_cast<std::uint32_t>(entities.size());
        entities.push_back(e);
        added.push_back(tick);
        changed.push_back(tick);
    }
    void unlink(std::uint32_t s) {
        sparse[entities[s].index] = npos;
        entities[s].index = npos;
        ++holes;
    }
    // Moves the living entries forward in order; `move_value(from, to)` moves the payload.
    template <class MoveValue> std::size_t squeeze(MoveValue&& move_value) {
        std::size_t out = 0;
        for (std::size_t in = 0; in < entities.size(); ++in) {
            if (entities[in].index == npos) continue;
            if (in != out) {
                move_value(in, out);
                entities[out] = entities[in];
                added[out] = added[in];
                changed[out] = changed[in];
                sparse[entities[out].index] = static_cast<std::uint32_t>(out);
            }
            ++out;
        }
        entities.resize(out);
        added.resize(out);
        changed.resize(out);
        holes = 0;
        return out;
    }
};

template <class T> struct Pool final : PoolBase {
    std::vector<T> data;

    Pool() { type = &type_of<T>(); }
    void* at(std::uint32_t s) override { return &data[s]; }

    T& push(Entity e, T value, Tick tick) {
        link(e, tick);
        data.push_back(std::move(value));
        return data.back();
    }
    void erase(std::uint32_t s) override {
        [[maybe_unused]] T gone = std::move(data[s]);
        unlink(s);
    }
    void compact() override {
        std::size_t n = squeeze([&](std::size_t from, std::size_t to) { data[to] = std::move(data[from]); });
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(n), data.end());
    }
};

namespace detail {
template <class T> std::unique_ptr<PoolBase> make_pool_of() { return std::make_unique<Pool<T>>(); }
} // namespace detail

} // namespace engine
