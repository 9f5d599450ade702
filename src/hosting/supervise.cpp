/*
 * Keeps one slot's runner going: starts it, waits for its end or a request to stop, and starts it
 * again after a growing pause. A separate coroutine reads the runner's standard error and sends it
 * line by line as events, next to the supervisor's state reports. The loop ends only after a stop
 * or when the runner exits as revoked, and each way out calls finish(), since stop_slot() waits
 * for that answer.
 */
#include "hosting/supervise.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "hosting/rules.hpp"

namespace velmor_client::hosting {

namespace asio = boost::asio;

namespace {

// Enough bytes for 500 characters of any width; the rest of a longer line is only looked at.
constexpr std::size_t line_keep = 2048;

bool ascii_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void close(std::optional<Child::Pipe>& pipe) {
    if (!pipe) return;
    boost::system::error_code ignored;
    pipe->close(ignored);
    pipe.reset();
}

} // namespace

asio::awaitable<void> read_stderr(Child::Pipe pipe, Events events, std::uint32_t slot) {
    char buffer[8192];
    std::string line;
    bool open_line = false;
    bool more = false; // the dropped rest of the line held more than white space
    for (;;) {
        boost::system::error_code ec;
        auto got = co_await pipe.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        for (std::size_t i = 0; i < got; ++i) {
            char c = buffer[i];
            // Any byte opens a line and a line break closes it, so `a`, break, break, `b` gives
            // three reports: the second is empty and the last is sent at the end of the stream.
            open_line = true;
            if (c == '\n') {
                events.send(Event{Event::Said{slot, said_line(line, more)}});
                line.clear();
                open_line = false;
                more = false;
            } else if (line.size() < line_keep) {
                line += c;
            } else if (!ascii_white(c)) {
                // Of a line of 3000 bytes the first 2048 are kept; the other 952 matter only if
                // one of them is not white space.
                more = true;
            }
        }
        if (ec) break;
    }
    if (open_line) events.send(Event{Event::Said{slot, said_line(line, more)}});
}

asio::awaitable<void> watch_runner(Command command, std::chrono::milliseconds restart, Times times, Events events,
                                   std::shared_ptr<StopLine> stop, std::uint32_t slot) {
    auto ex = co_await asio::this_coro::executor;
    std::uint32_t attempt = 0;
    for (;;) {
        auto started_at = Clock::now();
        std::string end;
        auto started = Child::start(ex, command, Streams{Io::pipe, Io::null, Io::pipe, false});
        if (!started) {
            end = "could not start the runner program: " + started.error();
        } else {
            auto child = *started;
            events.send(Event{Event::State{slot, SlotState{SlotState::Running{}}}});
            auto input = child->take_in(); // held open, never written: closing it asks for a stop
            if (auto err = child->take_err())
                asio::co_spawn(ex, read_stderr(std::move(*err), events, slot), asio::detached);
            // The child's end and a request to stop wake the same notice, so the wait must check
            // which it was.
            child->on_end([stop] { stop->wake.notify(); });
            while (!child->ended() && !stop->asked) co_await stop->wake.wait();
            if (!child->ended()) {
                // Stop: end of input first, then the grace, then the kill.
                close(input);
                auto deadline = Clock::now() + times.grace;
                while (!child->ended() && Clock::now() < deadline) co_await stop->wake.wait_until(deadline);
                if (!child->ended() && child->kill()) {
                    while (!child->ended()) co_await stop->wake.wait();
                }
                stop->finish();
                co_return;
            }
            close(input);
            const auto& ended = *child->ended();
            if (ended && ended->signal == 0 && ended->code == 77) {
                events.send(Event{Event::State{slot, SlotState{SlotState::Failed{revoked_text}}}});
                stop->finish();
                co_return;
            }
            end = ended ? end_text(ended->code, ended->signal, ended->core) : "could not wait for it: " + ended.error();
        }
        // Sent before the state, because the host stores a said line silently and sends its list
        // on a state report.
        events.send(Event{Event::Said{slot, "The runner stopped (" + end + ")."}});
        // A failed start counts like a short run. With a base of 1 s and a cap of 60 s, quick ends
        // give pauses of 1, 2, 4 s and so on; the seventh would be 64 s and becomes 60. A run of
        // `long_run` or more begins again at 1.
        attempt = Clock::now() - started_at >= times.long_run ? 1 : attempt + 1;
        auto pause = restart_pause(restart, attempt, times.pause_cap);
        auto restart_at = Clock::now() + pause;
        events.send(Event{Event::State{slot, SlotState{SlotState::Waiting{attempt, restart_at}}}});
        while (!stop->asked && Clock::now() < restart_at) co_await stop->wake.wait_until(restart_at);
        // A stop that came just as the runner ended by itself is answered here too, without
        // another start.
        if (stop->asked) {
            stop->finish();
            co_return;
        }
    }
}

} // namespace velmor_client::hosting
