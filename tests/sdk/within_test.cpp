// An operation under a time limit, with real timers on a real event loop.
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <velmor_sdk/within.hpp>

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Gives `value` after `span`. Cancelled, its wait throws, as an awaited operation does.
asio::awaitable<int> later(std::chrono::milliseconds span, int value) {
    asio::steady_timer timer(co_await asio::this_coro::executor, span);
    co_await timer.async_wait(asio::use_awaitable);
    co_return value;
}

asio::awaitable<int> refused() {
    co_await later(0ms, 0);
    throw std::runtime_error("refused");
}

// What `within` gives, or the text of what it throws.
struct Outcome {
    std::optional<int> value;
    std::string thrown;
};

Outcome run(asio::awaitable<std::optional<int>> limited) {
    asio::io_context io;
    Outcome outcome;
    asio::co_spawn(io, std::move(limited), [&](std::exception_ptr e, std::optional<int> value) {
        outcome.value = value;
        try {
            if (e) std::rethrow_exception(e);
        } catch (const std::exception& thrown) {
            outcome.thrown = thrown.what();
        }
    });
    io.run();
    return outcome;
}

TEST(Within, GivesTheResultNothingOrTheThrowOfWhatEndedFirst) {
    struct Case {
        const char* name;
        std::function<asio::awaitable<std::optional<int>>()> limited;
        std::optional<int> value;
        std::string thrown;
    };
    const std::vector<Case> cases = {
        {"answered in time", [] { return velmor_sdk::within(30s, later(1ms, 7)); }, 7, ""},
        // The cancelled operation's throw is the limit's doing, not a failure of its own.
        {"never answered", [] { return velmor_sdk::within(10ms, later(10min, 7)); }, std::nullopt, ""},
        {"failing in time", [] { return velmor_sdk::within(30s, refused()); }, std::nullopt, "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run(c.limited());
        EXPECT_EQ(outcome.value, c.value);
        EXPECT_EQ(outcome.thrown, c.thrown);
    }
}

} // namespace
