#pragma once
// Events delivered to observers at once. A targeted event visits the target's observers and the
// global ones, then, when the event type declares `static constexpr bool bubbles = true;`, the
// observers of each ancestor in turn until an observer stops it or the root is passed. Global
// observers see an event once, at its target.
#include <engine/ecs/type.hpp>

#include <functional>

namespace engine {

struct TriggerBase {
    World* world = nullptr;
    const TypeInfo* event_type = nullptr;
    Entity original;        // where the event was triggered
    Entity current;         // whose observers run now (the original, then its ancestors)
    bool propagate = false; // still bubbling after this entity
    void* payload = nullptr;
};

template <class E> struct On : TriggerBase {
    E& event() const { return *static_cast<E*>(payload); }
    E* operator->() const { return static_cast<E*>(payload); }
    Entity target() const { return current; }
    Entity original_target() const { return original; }
    void stop() { propagate = false; }
};

template <class E> constexpr bool event_bubbles() {
    if constexpr (requires { E::bubbles; }) return static_cast<bool>(E::bubbles);
    else return false;
}

struct ObserverId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ObserverId, ObserverId) = default;
};

using ErasedObserver = std::function<void(World&, TriggerBase&)>;

namespace detail {
struct ObserverRecord {
    ObserverId id;
    std::uint32_t event_index = 0;
    Entity watched; // null for a global observer
    ErasedObserver fn;
    bool alive = true;
};
// The observers that watch one entity (a component, so they go with the entity).
struct EntityObservers {
    std::vector<ObserverRecord*> list;
};
} // namespace detail

} // namespace engine
