#pragma once
// The loopback listener that takes the browser's sign-in callback: a small HTTP/1.1 server on the
// attempt's thread that checks the state, answers the browser and hands each good code over.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>

#include <engine/channel.hpp>

#include "signin/messages.hpp"

namespace velmor_client::signin {

// How long the listener gives a connection. Injectable so tests need not wait seconds.
struct ListenTimes {
    std::chrono::milliseconds read{5000};   // each read
    std::chrono::milliseconds whole{10000}; // the whole request head; a slower peer is dropped
    std::chrono::milliseconds pause{200};   // after a failed accept
};

// The answer to one request and the code it carried when it was an accepted callback.
struct Judged {
    std::string response;
    std::optional<std::string> code;
};
Judged judge(std::string_view request, std::string_view state, const std::optional<std::string>& login_done,
             bool in_bundle);

// The running listener; dropping it stops the listener and closes its port.
class Back {
public:
    struct Task;
    // Spawns the listener on the acceptor's executor. `waker` is called whenever a code arrives.
    static Back listen(boost::asio::ip::tcp::acceptor bound, std::string state, std::optional<std::string> login_done,
                       bool in_bundle, std::function<void()> waker = {}, ListenTimes times = {});
    Back(Back&&) noexcept = default;
    Back& operator=(Back&&) = delete;
    ~Back();

    const std::string& state() const { return state_; }
    engine::Receiver<std::string>& codes() { return codes_; }

private:
    Back(std::string state, engine::Receiver<std::string> codes, std::shared_ptr<Task> task)
        : state_(std::move(state)), codes_(std::move(codes)), task_(std::move(task)) {}
    std::string state_;
    engine::Receiver<std::string> codes_;
    std::shared_ptr<Task> task_;
};

// A code the listener delivered, after telling the application that the browser came back.
struct Forwarded {
    bool quiet = false; // the application is gone
    std::string code;
};
// Takes the next delivered code if there is one (never waits).
std::optional<Forwarded> forward_callback(Back& back, const engine::Sender<Told>& told);

} // namespace velmor_client::signin
