/*
 * Runs a child process once and turns its outcome into the answer each caller wants. run_collect()
 * starts the child, spawns one coroutine per open pipe and sleeps until the child has ended and
 * those coroutines are done, or until a limit or a failed write cuts the run short. They share one
 * state, whose notice wakes the waiting run. The login, the environment capture and the version
 * question choose the options and read the collected result.
 */
#include "hosting/runs.hpp"

#include <cstdlib>
#include <memory>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>

#include "hosting/notice.hpp"
#include "hosting/text.hpp"

namespace velmor_client::hosting {

namespace asio = boost::asio;
using Pipe = Child::Pipe;

namespace {

// Held by shared pointer in the run, its coroutines and the end handler, so it outlives whichever
// of them finishes last.
struct RunState {
    explicit RunState(asio::any_io_executor ex) : notice(ex) {}
    Notice notice;
    bool ended = false;
    int busy = 0; // readers and the writer still at work
    std::optional<std::string> write_error;
    std::optional<Pipe> pipes[3];
    std::string got[3];

    void close_all() {
        for (auto& p : pipes) {
            if (p) {
                boost::system::error_code ignored;
                p->close(ignored);
            }
        }
    }
};

asio::awaitable<void> feed(std::shared_ptr<RunState> st, std::string bytes) {
    boost::system::error_code ec;
    if (!bytes.empty())
        co_await asio::async_write(*st->pipes[0], asio::buffer(bytes), asio::redirect_error(asio::use_awaitable, ec));
    // An aborted write means that close_all() ended the run first, which is no failure of the
    // input.
    if (ec && ec != asio::error::operation_aborted) st->write_error = ec.message();
    boost::system::error_code ignored;
    // Closing is what gives the child its end of input, so it happens for empty input and after an
    // error too.
    st->pipes[0]->close(ignored);
    --st->busy;
    st->notice.notify();
}

asio::awaitable<void> drain(std::shared_ptr<RunState> st, int n, std::size_t cap) {
    char buffer[8192];
    for (;;) {
        boost::system::error_code ec;
        auto got =
            co_await st->pipes[n]->async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        // Past the cap the bytes are still read, so that a talkative child does not block on a
        // full pipe. With a cap of 65536, 65000 bytes held and 8192 read, min(8192, 536) adds 536
        // and later reads add nothing.
        if (got > 0 && st->got[n].size() < cap) st->got[n].append(buffer, std::min(got, cap - st->got[n].size()));
        if (ec) break;
    }
    --st->busy;
    st->notice.notify();
}

} // namespace

asio::awaitable<engine::expected<Collected, RunFailure>> run_collect(Command command, RunOptions options) {
    auto ex = co_await asio::this_coro::executor;
    Streams streams{options.input ? Io::pipe : Io::null, options.out ? Io::pipe : Io::null,
                    options.err ? Io::pipe : Io::null, options.own_group};
    auto started = Child::start(ex, command, streams);
    if (!started) co_return engine::unexpected(RunFailure{false, started.error()});
    auto child = *started;
    child->kill_on_drop(true);

    auto st = std::make_shared<RunState>(ex);
    st->pipes[0] = child->take_in();
    st->pipes[1] = child->take_out();
    st->pipes[2] = child->take_err();
    child->on_end([st] {
        st->ended = true;
        st->notice.notify();
    });
    if (st->pipes[0]) {
        // Counted before the coroutine is spawned, so the loop below cannot take work that has not
        // begun for work that is done.
        ++st->busy;
        asio::co_spawn(ex, feed(st, *options.input), asio::detached);
    }
    for (int n : {1, 2}) {
        if (!st->pipes[n]) continue;
        ++st->busy;
        asio::co_spawn(ex, drain(st, n, options.cap), asio::detached);
    }

    auto deadline = options.limit ? std::chrono::steady_clock::now() + *options.limit
                                  : std::chrono::steady_clock::time_point::max();
    Collected result;
    // The end of the child alone is not enough: its last output may still be in the pipes, so the
    // readers must finish too.
    while (!(st->ended && st->busy == 0) && !st->write_error) {
        if (!co_await st->notice.wait_until(deadline) && std::chrono::steady_clock::now() >= deadline) {
            result.timed_out = true;
            break;
        }
    }
    if (result.timed_out || st->write_error) {
        child->kill();
        while (!st->ended) co_await st->notice.wait();
    }
    // Makes reads and writes still pending give up, so their coroutines end instead of lingering
    // with the state.
    st->close_all();
    if (st->write_error && !result.timed_out) co_return engine::unexpected(RunFailure{true, *st->write_error});
    result.end = *child->ended();
    result.out = std::move(st->got[1]);
    result.err = std::move(st->got[2]);
    co_return result;
}

asio::awaitable<LoginEnd> start_runner(Command command, std::string input, std::chrono::steady_clock::duration limit) {
    RunOptions options;
    options.input = std::move(input);
    options.err = true;
    options.limit = limit;
    auto run = co_await run_collect(std::move(command), std::move(options));
    if (!run) {
        if (!run.error().started)
            co_return LoginEnd{false, false, "could not start the runner program: " + run.error().text};
        co_return LoginEnd{false, false, run.error().text};
    }
    // Looked at before the exit, since a child killed at the limit has an exit too.
    if (run->timed_out) co_return LoginEnd{false, true, no_answer_text};
    if (!run->end) co_return LoginEnd{false, false, run->end.error()};
    if (run->end->success()) co_return LoginEnd{true, false, {}};
    co_return LoginEnd{false, false, trim(engine::to_utf8_lossy(run->err))};
}

asio::awaitable<std::vector<Pair>> capture_env(std::chrono::steady_clock::duration limit) {
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell || engine::to_utf8_lossy(shell) != shell) co_return std::vector<Pair>{};
    // Start-up files may print text of their own; the marker on both sides lets shell_listing()
    // cut the listing out, and `env -0` ends each entry with a zero byte, so values may hold line
    // breaks.
    std::string marker(env_marker);
    // The shell's start-up files, and whatever they start, must not see a token of ours.
    Command command{shell,
                    {"-l", "-i", "-c", "printf '%s' " + marker + "; env -0; printf '%s' " + marker},
                    {{"VELMOR_TOKEN", std::nullopt}, {"VELMOR_RUNNER_TOKEN", std::nullopt}}};
    RunOptions options;
    options.out = true;
    options.cap = 4 * 1024 * 1024;
    options.own_group = true;
    options.limit = limit;
    auto run = co_await run_collect(std::move(command), std::move(options));
    if (!run || run->timed_out || !run->end) co_return std::vector<Pair>{};
    co_return shell_listing(engine::to_utf8_lossy(run->out));
}

asio::awaitable<std::optional<engine::Json>> runner_version(std::optional<Command> command) {
    if (!command) co_return std::nullopt;
    RunOptions options;
    options.out = true;
    options.err = true;
    auto run = co_await run_collect(std::move(*command), std::move(options));
    // The exit code plays no part: whether the output parses decides.
    if (!run || !run->end) co_return std::nullopt;
    auto value = engine::Json::parse(run->out);
    if (!value) co_return std::nullopt;
    co_return std::move(*value);
}

} // namespace velmor_client::hosting
