#pragma once
// A wake-up for one waiting coroutine on a single-threaded io_context: whoever changes something
// the waiter cares about calls notify(); the waiter re-checks its conditions after each wake.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace velmor_client::hosting {

class Notice {
public:
    explicit Notice(boost::asio::any_io_executor ex) : timer_(ex) {}

    void notify() {
        flag_ = true;
        timer_.cancel();
    }

    // True when notified (before or during the wait), false when the deadline passed first.
    boost::asio::awaitable<bool> wait_until(std::chrono::steady_clock::time_point deadline) {
        if (flag_) {
            flag_ = false;
            co_return true;
        }
        timer_.expires_at(deadline);
        boost::system::error_code ec;
        co_await timer_.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        bool woke = flag_;
        flag_ = false;
        co_return woke;
    }

    boost::asio::awaitable<void> wait() { co_await wait_until(std::chrono::steady_clock::time_point::max()); }

private:
    boost::asio::steady_timer timer_;
    bool flag_ = false;
};

} // namespace velmor_client::hosting
