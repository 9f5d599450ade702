#pragma once
// One-shot runs of a child: give it its input, collect what it writes (bounded), wait for its
// end, and kill it (with its group) when a limit passes first.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "hosting/child.hpp"
#include "hosting/rules.hpp"

namespace velmor_client::hosting {

struct RunOptions {
    std::optional<std::string> input; // piped in, then closed; none: the null device
    bool out = false;                 // collect standard output (else the null device)
    bool err = false;                 // collect standard error (else the null device)
    std::size_t cap = 64 * 1024;      // bytes kept of each collected stream; the rest is read and dropped
    bool own_group = false;
    std::optional<std::chrono::steady_clock::duration> limit;
};

struct Collected {
    engine::expected<Exit, std::string> end = Exit{}; // the exit, or the text of a failed wait
    std::string out, err;
    bool timed_out = false; // the limit passed; the child was killed
};

struct RunFailure {
    bool started = false; // false: it could not be started; true: its input could not be written
    std::string text;     // the operating system's text
};

boost::asio::awaitable<engine::expected<Collected, RunFailure>> run_collect(Command command, RunOptions options);

// The login run: `input` on standard input, standard error collected; success, or the failure
// sentence. `timed_out` is set when the limit passed (the child is killed then).
struct LoginEnd {
    bool ok = false;
    bool timed_out = false;
    std::string text;
};
boost::asio::awaitable<LoginEnd> start_runner(Command command, std::string input,
                                              std::chrono::steady_clock::duration limit);

// The person's login-shell environment, from the shell named by SHELL run as a login,
// interactive shell within `limit`; empty on every failure.
boost::asio::awaitable<std::vector<Pair>> capture_env(std::chrono::steady_clock::duration limit);

// The runner program's answer to "--version --json": its whole output as one JSON value.
boost::asio::awaitable<std::optional<engine::Json>> runner_version(std::optional<Command> command);

} // namespace velmor_client::hosting
