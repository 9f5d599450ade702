/*
 * Runs the connection loop, a signal handler and, if asked, a watcher of standard input side by
 * side on one event loop. They share one Outcome: whichever ends the run sets the exit code and
 * stops the loop, leaving the others where they wait, and `run` returns that code. Settings and
 * token are checked before the loop exists, so a fault there gives 1 without a connection being
 * tried.
 */
#include "run.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <velmor_sdk/client.hpp>
#include <velmor_sdk/settings.hpp>
#include <velmor_sdk/within.hpp>

#include "patience.hpp"
#include "say.hpp"

namespace runner {

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

// Holds the exit code for `run` to return. Stopping `io` makes `io.run()` return without waiting
// for suspended coroutines, so whoever calls `end` should have said its last line already.
struct Outcome {
    asio::io_context& io;
    int code = 0;
    void end(int c) {
        code = c;
        io.stop();
    }
};

asio::awaitable<void> pause(std::chrono::seconds wait) {
    asio::steady_timer timer(co_await asio::this_coro::executor, wait);
    // With the error redirected here, a failed wait just ends the pause; otherwise it would throw
    // through the reconnect loop.
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

// Connected to the live stream with the runner's token, again and again; ends only when the
// Kestrune refuses the token. A handshake that never completes and a stream that goes silent (a
// network gone without a word, a computer that slept) count as broken: without a limit on each,
// the runner would wait on a dead connection for ever and its agents would be offline unseen.
asio::awaitable<void> keep_connected(velmor_sdk::Client client, Outcome& outcome, std::chrono::milliseconds limit) {
    auto wait = 1s;
    // Stopping the event loop does not leave the coroutine, so each caller follows this with
    // `co_return`.
    auto refused = [&](const std::string& why) {
        say("the kestrune no longer takes this runner: " + why);
        outcome.end(revoked_exit);
    };
    const std::string again = "; connecting again in ";
    for (;;) {
        // The result has two layers: an empty optional means the limit passed, and a filled one
        // holds either the stream or the client's error.
        auto opened = co_await velmor_sdk::within(limit, client.stream(std::nullopt));
        if (!opened) {
            say("the stream did not open within " + velmor_sdk::duration_text(limit) + again +
                std::to_string(wait.count()) + " s");
        } else if (!*opened) {
            if (opened->error().is(velmor_sdk::Error::Kind::Refused)) {
                refused(opened->error().message());
                co_return;
            }
            say(opened->error().message() + again + std::to_string(wait.count()) + " s");
        } else {
            say("connected to the kestrune");
            // An opened stream ends the run of failures, so the next break is followed by the
            // shortest pause again.
            wait = 1s;
            for (;;) {
                // The limit starts afresh with each read, so it bounds the silence between
                // messages and not the life of the stream.
                auto message = co_await (*opened)->read(limit);
                if (!message) {
                    if (message.error().kind == velmor_sdk::StreamError::Kind::TimedOut)
                        say("the stream said nothing for " + velmor_sdk::duration_text(limit) + again +
                            std::to_string(wait.count()) + " s");
                    else
                        say("the stream broke: " + message.error().text);
                    break;
                }
                // Only a close that `refused` recognises ends the runner; after any other it
                // pauses and connects again.
                if (message->kind == velmor_sdk::Message::Kind::Close) {
                    if (auto why = velmor_sdk::refused(*message)) {
                        refused(why->message());
                        co_return;
                    }
                    say("the kestrune closed the stream" + again + std::to_string(wait.count()) + " s");
                    break;
                }
                // Agents are not hosted by this runner yet; what the stream says is only read.
            }
        }
        co_await pause(wait);
        // Doubled after the pause, so the seconds already announced were the ones slept. Repeated
        // failures to open wait 1, 2, 4, 8, 16 and then 30 seconds, as 32 is cut to 30.
        wait = std::min(wait * 2, std::chrono::seconds(30));
    }
}

// The parent holds our standard input open; its end is the request to stop.
asio::awaitable<void> watch_parent(Outcome& outcome) {
    // The stream descriptor closes what it owns when destroyed; the duplicate leaves descriptor 0
    // itself open.
    asio::posix::stream_descriptor input(co_await asio::this_coro::executor, ::dup(0));
    char buffer[256];
    for (;;) {
        boost::system::error_code ec;
        co_await input.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        // End of input arrives as an error code too. Bytes that do come are dropped, since only
        // the end matters.
        if (ec) break;
    }
    say("stopping: the parent closed the pipe");
    outcome.end(0);
}

// A token marked as coming from the environment is looked up there, an empty variable counting as
// none. Otherwise the token store is asked, and its fault is said here before the caller's general
// line.
std::optional<std::string> token_of(const velmor_sdk::settings::Settings& record) {
    if (std::holds_alternative<velmor_sdk::secret::Kept::Env>(record.token.in)) {
        const char* v = std::getenv("VELMOR_RUNNER_TOKEN");
        if (v && *v) return std::string(v);
        return std::nullopt;
    }
    auto loaded = record.token.load();
    if (!loaded) {
        say("could not read the runner's token: " + loaded.error().message);
        return std::nullopt;
    }
    return *loaded;
}

} // namespace

int run(const Run& args) {
    auto record = velmor_sdk::settings::Settings::load(args.config);
    if (!record) {
        say(record.error().message);
        return 1;
    }
    if (record->url.empty()) {
        say("the settings name no kestrune; sign the runner in first");
        return 1;
    }
    auto token = token_of(*record);
    if (!token) {
        say("this runner has no token; sign it in again");
        return 1;
    }

    asio::io_context io;
    Outcome outcome{io};
    asio::signal_set signals(io, SIGTERM, SIGINT);
    // A cancelled wait also calls this handler, with an error set, and must not count as a request
    // to stop.
    signals.async_wait([&](boost::system::error_code ec, int) {
        if (!ec) {
            say("stopping");
            outcome.end(0);
        }
    });
    say("connecting to " + velmor_sdk::shown_address(record->url));
    // The coroutine owns its client, but refers to `outcome`, which therefore has to live until
    // `io.run()` has returned.
    asio::co_spawn(io, keep_connected(velmor_sdk::Client(record->url, *token), outcome, patience()), asio::detached);
    // Without the flag standard input is not watched, so its end does not stop the runner.
    if (args.parent_pipe) asio::co_spawn(io, watch_parent(outcome), asio::detached);
    io.run();
    return outcome.code;
}

} // namespace runner
