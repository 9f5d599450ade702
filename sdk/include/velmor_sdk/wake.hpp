#pragma once
// A worker's one waiting point for its queues: the coroutine that reads a channel sleeps here
// until a sender on another thread says there is news (the channel's waker).
#include <engine/channel.hpp>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace velmor_sdk {

class Wake {
public:
    explicit Wake(const boost::asio::any_io_executor& executor);
    ~Wake();
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;

    // A waker for a channel: callable from any thread, also after this Wake is gone.
    std::function<void()> waker() const;
    // Sleeps until the next waker call; callers look at their channels before each sleep.
    boost::asio::awaitable<void> sleep();

private:
    struct Shared;
    boost::asio::steady_timer timer_;
    std::shared_ptr<Shared> shared_;
};

// The channel's next message; nothing once it is closed and empty (the sender was dropped).
template <class T> boost::asio::awaitable<std::optional<T>> next(engine::Receiver<T>& receiver, Wake& wake) {
    for (;;) {
        std::optional<T> message = receiver.try_take();
        if (message) co_return message;
        if (receiver.closed()) co_return std::nullopt;
        co_await wake.sleep();
    }
}

} // namespace velmor_sdk
