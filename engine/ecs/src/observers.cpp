// Observers: registration, removal and delivery with bubbling up the parent chain.
#include <engine/ecs/world.hpp>

#include <algorithm>

namespace engine {

ObserverId World::add_observer_erased(const TypeInfo& event, Entity watched, ErasedObserver fn) {
    if (watched && !alive(watched)) return {};
    auto record = std::make_unique<detail::ObserverRecord>();
    record->id = ObserverId{next_observer_id_++};
    record->event_index = event.index;
    record->watched = watched;
    record->fn = std::move(fn);
    detail::ObserverRecord* raw = record.get();
    observers_.emplace(raw->id.value, std::move(record));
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
    auto found = observers_.find(id.value);
    if (found == observers_.end() || !found->second->alive) return;
    found->second->alive = false;
    doomed_.push_back(found->second.get());
    if (dispatching_ == 0) purge_observers();
}

void World::purge_observers() {
    // Only what was removed is visited, so despawning many observed entities stays linear.
    std::vector<detail::ObserverRecord*> doomed;
    doomed.swap(doomed_);
    for (detail::ObserverRecord* r : doomed) {
        if (!r->watched) {
            auto& list = global_observers_[r->event_index];
            list.erase(std::remove(list.begin(), list.end(), r), list.end());
        } else if (auto* list = get_mut<detail::EntityObservers>(r->watched)) {
            list->list.erase(std::remove(list->list.begin(), list->list.end(), r), list->list.end());
        }
        observers_.erase(r->id.value);
    }
}

void World::run_observers(std::uint32_t event_index, Entity at, TriggerBase& trigger, bool globals) {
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
    if (globals && event_index < global_observers_.size()) {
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
        run_observers(event.index, {}, trigger, true);
    } else {
        // The parent is read before the observers run, so an observer that despawns the current
        // entity does not cut the event off from the ancestors. Global observers see the event
        // once, at its target: a bubbling event is one event, not one per ancestor.
        for (Entity at = target; at && alive(at);) {
            Entity up = parent(at);
            trigger.current = at;
            trigger.propagate = bubble;
            run_observers(event.index, at, trigger, at == target);
            if (!trigger.propagate) break;
            at = up;
        }
    }
    if (--dispatching_ == 0 && !doomed_.empty()) purge_observers();
}

} // namespace engine
