#pragma once
// Inside the worker: what its own tasks tell the main loop, and the stop signal of a supervisor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/any_io_executor.hpp>

#include <engine/channel.hpp>

#include "hosting/messages.hpp"
#include "hosting/notice.hpp"

namespace velmor_client::hosting {

struct Event {
    struct State {
        std::uint32_t slot = 0;
        SlotState state;
    };
    struct Said {
        std::uint32_t slot = 0;
        std::string text;
    };
    // No text: the runner was registered and logged in; else why not.
    // `setup` names the registration; `runner` is the id it registered, empty before that.
    struct SetUp {
        std::uint32_t slot = 0;
        std::optional<std::string> outcome;
        std::uint64_t setup = 0;
        std::string runner;
    };
    std::variant<State, Said, SetUp> what;
};

using Events = engine::Sender<Event>;

// Shared between one supervisor and the slot record that can stop it.
struct StopLine {
    explicit StopLine(boost::asio::any_io_executor ex) : wake(ex) {}
    Notice wake;                 // the supervisor's wake-up
    bool asked = false;          // a stop was sent, or the sending end dropped
    std::function<void()> reply; // the stopper's reply, when it wants one
    bool gone = false;           // the supervisor has ended

    // The supervisor's last act: answer a waiting stopper.
    void finish() {
        gone = true;
        if (auto r = std::exchange(reply, nullptr)) r();
    }
};

// The slot record's end of the stop signal. Dropping it unsent stops the supervisor unanswered.
class Stopper {
public:
    explicit Stopper(std::shared_ptr<StopLine> line) : line_(std::move(line)) {}
    Stopper(Stopper&&) noexcept = default;
    Stopper& operator=(Stopper&& other) noexcept {
        if (this != &other) {
            drop();
            line_ = std::move(other.line_);
        }
        return *this;
    }
    ~Stopper() { drop(); }

    // False when the supervisor is gone (no reply will come).
    bool send(std::function<void()> reply) {
        if (line_->gone) return false;
        line_->asked = true;
        line_->reply = std::move(reply);
        line_->wake.notify();
        return true;
    }

private:
    void drop() {
        if (line_ && !line_->asked) {
            line_->asked = true;
            line_->wake.notify();
        }
        line_.reset();
    }

    std::shared_ptr<StopLine> line_;
};

} // namespace velmor_client::hosting
