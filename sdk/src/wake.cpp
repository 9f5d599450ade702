/*
 * Lets a sleeping coroutine be woken from outside. `sleep` waits on a timer set never to expire,
 * and a function from `waker` posts a cancel of that timer to its executor. Wakers hold the shared
 * block, not the Wake, so one that outlives its Wake finds a null timer and does nothing.
 */
#include <velmor_sdk/wake.hpp>

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <mutex>

namespace velmor_sdk {

namespace asio = boost::asio;

struct Wake::Shared {
    std::mutex mutex;
    asio::steady_timer* timer = nullptr; // null once the Wake is gone
    asio::any_io_executor executor;
};

Wake::Wake(const asio::any_io_executor& executor) : timer_(executor), shared_(std::make_shared<Shared>()) {
    shared_->timer = &timer_;
    shared_->executor = executor;
}

Wake::~Wake() {
    std::lock_guard lock(shared_->mutex);
    shared_->timer = nullptr;
}

std::function<void()> Wake::waker() const {
    return [shared = shared_] {
        std::lock_guard lock(shared->mutex);
        if (!shared->timer) return;
        asio::post(shared->executor, [shared] {
            // The Wake may be destroyed between the post and this handler, so the pointer is
            // checked again under the lock.
            std::lock_guard inner(shared->mutex);
            if (shared->timer) shared->timer->cancel();
        });
    };
}

asio::awaitable<void> Wake::sleep() {
    // With no reachable expiry the wait ends by cancellation, whose error is redirected instead of
    // thrown.
    timer_.expires_at(asio::steady_timer::time_point::max());
    boost::system::error_code ignored;
    co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

} // namespace velmor_sdk
