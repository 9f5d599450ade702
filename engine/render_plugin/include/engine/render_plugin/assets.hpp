#pragma once
// Assets: values kept on the CPU side in the world (a resource per kind), named by handles that
// entities carry. Systems add, read and change them with no GL; the renderer uploads those whose
// revision moved since it last looked. A handle outliving its asset (removed, or of another store)
// reads as an error sentence, never as another asset.
#include <engine/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

template <class T> struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names an asset: a default handle names nothing
    friend bool operator==(const Handle&, const Handle&) = default;
};

// How the sentences name an asset of the kind ("mesh", "material" …); specialised per kind.
template <class T> inline constexpr const char* asset_noun = "asset";

template <class T> class Assets {
public:
    Handle<T> add(T value) {
        std::uint32_t index = 0;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        ++slot.generation;
        slot.value = std::move(value);
        slot.revision = ++revision_;
        ++count_;
        return {index, slot.generation};
    }

    bool contains(Handle<T> handle) const { return slot(handle) != nullptr; }

    expected<const T*, std::string> get(Handle<T> handle) const {
        if (const Slot* s = slot(handle)) return &*s->value;
        return unexpected(missing(handle));
    }
    // Counts as a change: the renderer uploads the asset again.
    expected<T*, std::string> get_mut(Handle<T> handle) {
        Slot* s = const_cast<Slot*>(slot(handle));
        if (!s) return unexpected(missing(handle));
        s->revision = ++revision_;
        return &*s->value;
    }
    expected<void, std::string> set(Handle<T> handle, T value) {
        auto target = get_mut(handle);
        if (!target) return unexpected(target.error());
        **target = std::move(value);
        return {};
    }
    expected<void, std::string> remove(Handle<T> handle) {
        Slot* s = const_cast<Slot*>(slot(handle));
        if (!s) return unexpected(missing(handle));
        s->value.reset();
        s->revision = ++revision_;
        free_.push_back(handle.index);
        --count_;
        return {};
    }

    std::size_t size() const { return count_; }
    // Grows with every change; an asset's revision is the value when it last changed.
    std::uint64_t revision() const { return revision_; }

    // Every slot, live or not, for the renderer's upload: f(handle of the slot's current
    // generation, value or null when removed, revision).
    template <class F> void each_slot(F&& f) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            f(Handle<T>{i, slots_[i].generation}, slots_[i].value ? &*slots_[i].value : nullptr, slots_[i].revision);
    }

private:
    struct Slot {
        std::uint32_t generation = 0;
        std::uint64_t revision = 0;
        std::optional<T> value;
    };
    const Slot* slot(Handle<T> handle) const {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.value && s.generation == handle.generation ? &s : nullptr;
    }
    static std::string missing(Handle<T> handle) {
        return "There is no " + std::string(asset_noun<T>) + " " + std::to_string(handle.index) + "." +
               std::to_string(handle.generation) + ": it was removed or never made.";
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint64_t revision_ = 0;
    std::size_t count_ = 0;
};

} // namespace engine
