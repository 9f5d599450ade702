#pragma once
// An operation under a time limit that is cancelled when the limit passes first, so that nothing
// of it (a connection, a coroutine) outlives the wait.
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace velmor_sdk {

namespace detail {
// The joint wait below takes a throw for a failure and would wait the limit out: what the
// operation throws is kept aside instead, and thrown again once the wait is over.
template <class T>
boost::asio::awaitable<std::optional<T>> kept_throw(boost::asio::awaitable<T> operation, std::exception_ptr& thrown) {
    try {
        co_return co_await std::move(operation);
    } catch (...) {
        thrown = std::current_exception();
    }
    co_return std::nullopt;
}
} // namespace detail

// The operation's result, or nothing when `limit` passed first. What it throws is thrown here.
template <class T>
boost::asio::awaitable<std::optional<T>> within(std::chrono::milliseconds limit, boost::asio::awaitable<T> operation) {
    using namespace boost::asio::experimental::awaitable_operators;
    std::exception_ptr thrown;
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, limit);
    auto first = co_await (detail::kept_throw(std::move(operation), thrown) ||
                           timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable)));
    // Once the limit has passed, what the cancelled operation throws is the cancellation's
    // doing: whether it throws at all depends on where it stood, so it is no failure of its own.
    if (first.index() != 0) co_return std::nullopt;
    if (thrown) std::rethrow_exception(thrown);
    co_return std::move(std::get<0>(first));
}

// A limit as said in a sentence: "30 seconds", "1 second", or "250 ms" when not whole seconds.
inline std::string duration_text(std::chrono::milliseconds limit) {
    if (limit.count() % 1000 == 0) {
        auto s = limit.count() / 1000;
        return std::to_string(s) + (s == 1 ? " second" : " seconds");
    }
    return std::to_string(limit.count()) + " ms";
}

} // namespace velmor_sdk
