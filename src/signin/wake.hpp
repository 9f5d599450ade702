#pragma once
// The attempt's one waiting point: every wait of the attempt's thread (for the person's next
// answer, for the browser's code) sleeps here until a channel that feeds it has news.
#include <functional>
#include <memory>
#include <optional>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <engine/channel.hpp>

#include "signin/messages.hpp"

namespace velmor_client::signin {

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

// The person's next answer; nothing when the application dropped its handle.
boost::asio::awaitable<std::optional<Ask>> wait_ask(engine::Receiver<Ask>& asks, Wake& wake);

} // namespace velmor_client::signin
