#pragma once
// The answer of a folder pick, filled once by the picker's thread and polled by the frame loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace velmor_client::platform::desktop {

struct Pending {};   // the dialog is still up
struct Cancelled {}; // the dialog was dismissed
using FolderAnswer = std::variant<Pending, Cancelled, std::filesystem::path>;

class FolderSlotState {
public:
    void set(FolderAnswer answer) {
        const std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    FolderAnswer get() const {
        const std::lock_guard lock(mutex_);
        return answer_;
    }

private:
    mutable std::mutex mutex_;
    FolderAnswer answer_ = Pending{};
};

using FolderSlot = std::shared_ptr<FolderSlotState>;

// The browser opener and the folder picker as the application state holds them.
using OpenUrl = std::function<void(const std::string& address)>;
using PickFolder = std::function<FolderSlot(const std::optional<std::filesystem::path>& start)>;

} // namespace velmor_client::platform::desktop
