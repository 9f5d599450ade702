/*
 * Runs one sign-in attempt as a coroutine on a detached thread with its own io_context. The caller
 * keeps the sending end of the asks and the receiving end of what is told; the opposite ends move
 * into the thread. Whether the flow fails by a returned error or a standard exception, run turns
 * it into one last message, and the told channel closes after it.
 */
#include "signin/start.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "signin/attempt.hpp"

namespace velmor_client::signin {

namespace asio = boost::asio;

namespace {

// The run wrapper: a failure with a sentence becomes the one Told::Failed of the attempt.
asio::awaitable<void> run(Start how, Opener opener, engine::Receiver<Ask> asks, const engine::Sender<Told>& told) {
    velmor_sdk::Wake wake(co_await asio::this_coro::executor);
    // Set before the flow runs, so that an Ask can already end its first sleep.
    asks.set_waker(wake.waker());
    std::optional<std::string> why;
    {
        auto http = Http::make();
        if (!http) {
            why = http.error();
        } else {
            Attempt attempt{*http, asks, told, wake, std::move(opener)};
            try {
                auto outcome = co_await flow(std::move(how), attempt);
                if (!outcome) why = outcome.error().why;
            } catch (const std::exception& e) {
                why = std::string("The sign-in stopped: ") + e.what();
            }
        }
    }
    asks.close();
    if (why) told.send(Told{Told::Failed{*why}});
}

void attempt_thread(Start how, Opener opener, engine::Receiver<Ask> asks, engine::Sender<Told> told) {
    pthread_setname_np(pthread_self(), "velmor-sign-in");
    {
        asio::io_context io(1);
        // The coroutine holds told by reference, so told stays in this function, and the block
        // destroys io, with any coroutine frame left in it, before the channel closes.
        asio::co_spawn(io, run(std::move(how), std::move(opener), std::move(asks), told), asio::detached);
        io.run();
    }
    told.close();
}

} // namespace

SignIn start(Start how, Opener opener) {
    auto [ask_sender, ask_receiver] = engine::make_channel<Ask>();
    auto [told_sender, told_receiver] = engine::make_channel<Told>();
    try {
        std::thread(attempt_thread, std::move(how), std::move(opener), std::move(ask_receiver), std::move(told_sender))
            .detach();
    } catch (const std::exception&) {
        std::fputs("fatal: a thread for the sign-in\n", stderr);
        std::abort();
    }
    return SignIn{std::move(ask_sender), std::move(told_receiver)};
}

} // namespace velmor_client::signin
