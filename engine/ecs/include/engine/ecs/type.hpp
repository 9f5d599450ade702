#pragma once
// The small core every other part of the ECS is erased over: entities, change ticks and one
// descriptor per component, resource, event or message type.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

// A change tick: the world's clock, advanced once per system run and per command flush. 32 bits
// keep the per-component cost small; ticks are compared by age (wrapping), and the world clamps
// very old ones now and then so an age never wraps.
using Tick = std::uint32_t;

inline constexpr std::uint32_t npos = ~std::uint32_t{0};

// An entity is an index into the world plus the generation of that index, so a stale handle
// never reaches the entity that later reuses its slot.
struct Entity {
    std::uint32_t index = npos;
    std::uint32_t generation = 0;

    static constexpr Entity null() { return {}; }
    constexpr bool is_null() const { return index == npos; }
    constexpr explicit operator bool() const { return index != npos; }
    friend constexpr bool operator==(Entity, Entity) = default;
    friend constexpr auto operator<=>(Entity, Entity) = default;
    constexpr std::uint64_t bits() const { return (std::uint64_t{generation} << 32) | index; }
    // The entity whose bits() these are.
    static constexpr Entity from_bits(std::uint64_t bits) {
        return {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    }
};

class World;
struct PoolBase;

// What the world needs to know about a type it never sees statically: its name for messages, a
// dense index for tables, and the few operations scenes and pools perform through erasure.
struct TypeInfo {
    std::string_view name;
    std::uint32_t index = 0;
    void* (*make_default)() = nullptr;                    // null when the type has no default constructor
    void (*destroy)(void*) = nullptr;                     // deletes a value made by make_default or clone
    void (*insert_into)(World&, Entity, void*) = nullptr; // moves the value onto the entity
    std::unique_ptr<PoolBase> (*make_pool)() = nullptr;
};

namespace detail {
std::uint32_t next_type_index();
std::string_view trim_type_name(std::string_view pretty);

template <class T> constexpr std::string_view raw_type_name() { return __PRETTY_FUNCTION__; }

template <class T> void* make_default_of() {
    if constexpr (std::is_default_constructible_v<T>) return new T();
    else return nullptr;
}
template <class T> void destroy_of(void* p) { delete static_cast<T*>(p); }
template <class T> void insert_erased(World& world, Entity e, void* value);
template <class T> std::unique_ptr<PoolBase> make_pool_of();
} // namespace detail

// One descriptor per type, made on first use. Indices are dense and shared by every world.
template <class T> const TypeInfo& type_of() {
    using U = std::remove_cvref_t<T>;
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = detail::trim_type_name(detail::raw_type_name<U>());
        t.index = detail::next_type_index();
        if constexpr (std::is_default_constructible_v<U>) t.make_default = &detail::make_default_of<U>;
        t.destroy = &detail::destroy_of<U>;
        if constexpr (std::is_move_constructible_v<U> && std::is_move_assignable_v<U>) {
            t.insert_into = &detail::insert_erased<U>;
            t.make_pool = &detail::make_pool_of<U>;
        }
        return t;
    }();
    return info;
}

namespace detail {
// A move-only callable (std::function needs copies; commands carry move-only components).
class Task {
public:
    Task() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Task>) Task(F&& f)
        : impl_(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f))) {}
    void operator()(World& w) { impl_->call(w); }
    explicit operator bool() const { return impl_ != nullptr; }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void call(World&) = 0;
    };
    template <class F> struct Impl final : Base {
        F f;
        explicit Impl(F fn) : f(std::move(fn)) {}
        void call(World& w) override { f(w); }
    };
    std::unique_ptr<Base> impl_;
};
} // namespace detail

} // namespace engine

template <> struct std::hash<engine::Entity> {
    std::size_t operator()(engine::Entity e) const noexcept { return std::hash<std::uint64_t>{}(e.bits()); }
};
