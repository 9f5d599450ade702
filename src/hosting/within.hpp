#pragma once
// An awaitable under a time limit: its result, or none when the limit passed first. The work is
// left to finish on its own then; what it gives is dropped.
#include <chrono>
#include <memory>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "hosting/notice.hpp"

namespace velmor_client::hosting {

template <class T> struct WithinBox {
    explicit WithinBox(boost::asio::any_io_executor ex) : notice(ex) {}
    Notice notice;
    std::optional<T> out;
};

template <class T>
boost::asio::awaitable<void> within_fill(std::shared_ptr<WithinBox<T>> box, boost::asio::awaitable<T> work) {
    box->out = co_await std::move(work);
    box->notice.notify();
}

template <class T>
boost::asio::awaitable<std::optional<T>> within(boost::asio::awaitable<T> work,
                                                std::chrono::steady_clock::duration limit) {
    auto ex = co_await boost::asio::this_coro::executor;
    auto box = std::make_shared<WithinBox<T>>(ex);
    boost::asio::co_spawn(ex, within_fill(box, std::move(work)), boost::asio::detached);
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!box->out) {
        if (!co_await box->notice.wait_until(deadline) && std::chrono::steady_clock::now() >= deadline && !box->out)
            co_return std::nullopt;
    }
    co_return std::move(box->out);
}

} // namespace velmor_client::hosting
