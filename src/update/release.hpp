#pragma once
// A newer release of the program, and the slot in which the watcher leaves the newest it has
// verified for the interface to take.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velmor_client::update {

struct Release {
    std::string version; // the feed's "version", as written there
    std::string url;     // always begins with "https://"

    bool operator==(const Release&) const = default;
};

// Guarded so that neither side ever holds the lock across anything slow: the watcher only puts,
// the interface only takes.
class SlotState {
public:
    void put(Release release) {
        const std::lock_guard lock(mutex_);
        release_ = std::move(release);
    }
    std::optional<Release> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(release_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<Release> release_;
};

// Shared by the watcher's thread and the interface.
using Slot = std::shared_ptr<SlotState>;

} // namespace velmor_client::update
