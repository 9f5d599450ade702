// Observers: registration, removal and delivery with bubbling up the parent chain.
#include <engine/ecs/world.hpp>

#include <algorithm>

namespace engine {

ObserverId World::add_observer_erased(const TypeInfo& event, Entity watched, ErasedObserver fn) {
    if (watched && !alive(watched)) return {};
    auto record = std::make_unique<detail::ObserverRecord>();
    record->id = ObserverId{static_cast<std::uint32_t>(observers_.size() + 1)};
    record->event_index = event.index;
    record->watched = watched;
    record->fn = std::move(fn);
    detail::ObserverRecord* raw = record.get();
    observers_.push_back(std::move(record));
    if (watched) {
        if (auto* list = get_mut<detail::EntityObservers>(watched)) list->list.push_back(raw);
        else insert_plain(watched, detail::EntityObservers{{raw}});
    } else {
        if (event.index >= global_observers_.size()) global_observers_.resize(event.index + 1);
        global_observers_[event.index].push_back(raw);
    }
    return raw->id;
}

void World::remove_observer(ObserverId id) {
    if (id.value == 0 || id.value > observers_.size() || !observers_[id.value - 1]) return;
    observers_[id.value - 1]->alive = false;
    observers_doomed_ = true;
    if (dispatching_ == 0) purge_observers();
}

void World::purge_observers() {
    observers_doomed_ = false;
    auto dead = [](const detail::ObserverRecord* r) { return !r->alive; };
    for (auto& list : global_observers_) list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    for (auto& owned : observers_) {
        if (!owned || owned->alive) continue;
        if (owned->watched) {
            if (auto* list = get_mut<detail::EntityObservers>(owned->watched))
                list->list.erase(std::remove(list->list.begin(), list->list.end(), owned.get()), list->list.end());
        }
        owned.reset();
    }
}

void World::run_observers(std::uint32_t event_index, Entity at, TriggerBase& trigger) {
    // Indices, not iterators: observers may add observers. Ones added now wait for the next event.
    if (at) {
        const auto* own = get<detail::EntityObservers>(at);
        const std::size_t n = own ? own->list.size() : 0;
        for (std::size_t i = 0; i < n; ++i) {
            own = get<detail::EntityObservers>(at);
            if (!own || i >= own->list.size()) break;
            detail::ObserverRecord* r = own->list[i];
            if (r->alive && r->event_index == event_index) r->fn(*this, trigger);
        }
    }
    if (event_index < global_observers_.size()) {
        const std::size_t n = global_observers_[event_index].size();
        for (std::size_t i = 0; i < n; ++i) {
            detail::ObserverRecord* r = global_observers_[event_index][i];
            if (r->alive) r->fn(*this, trigger);
        }
    }
}

void World::dispatch(const TypeInfo& event, Entity target, TriggerBase& trigger, bool bubble) {
    trigger.world = this;
    trigger.event_type = &event;
    trigger.original = target;
    ++dispatching_;
    if (!target) {
        trigger.current = {};
        trigger.propagate = false;
        run_observers(event.index, {}, trigger);
    } else {
        // The parent is read before the observers run, so an observer that despawns the current
        // entity does not cut the event off from the ancestors.
        for (Entity at = target; at && alive(at);) {
            Entity up = parent(at);
            trigger.current = at;
            trigger.propagate = bubble;
            run_observers(event.index, at, trigger);
            if (!trigger.propagate) break;
            at = up;
        }
    }
    if (--dispatching_ == 0 && observers_doomed_) purge_observers();
}

} // namespace engine
