#pragma once
// Child processes on the worker's io_context: started from an argument list (never a shell
// line), with piped or null standard streams, nothing else inherited, SIGPIPE back to its default
// in the child, and an exit noticed without blocking the thread.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <engine/expected.hpp>

namespace velmor_client::hosting {

// A program, its arguments and the edits to our own environment: each sets a name (a value) or
// removes it (none); a later edit of the same name wins.
struct Command {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::optional<std::string>>> edits;
};

// The environment a command's child gets, as "NAME=value" entries.
std::vector<std::string> child_environment(const Command& command);

enum class Io { null, pipe };

struct Streams {
    Io in = Io::null;
    Io out = Io::null;
    Io err = Io::null;
    bool own_group = false; // a session and process group of its own, killed as a whole
};

struct Exit {
    int code = 0;   // when it exited
    int signal = 0; // when a signal ended it
    bool core = false;
    bool success() const { return signal == 0 && code == 0; }
};

// Makes sure writing to a closed pipe is an error, not the end of this process.
void ignore_sigpipe();

class Child : public std::enable_shared_from_this<Child> {
public:
    using Pipe = boost::asio::posix::stream_descriptor;

    // Starts the command; the error is the operating system's text.
    static engine::expected<std::shared_ptr<Child>, std::string> start(boost::asio::any_io_executor ex,
                                                                       const Command& command, Streams streams);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The parent's ends of the piped streams; taken once.
    std::optional<Pipe> take_in() { return std::exchange(in_, std::nullopt); }
    std::optional<Pipe> take_out() { return std::exchange(out_, std::nullopt); }
    std::optional<Pipe> take_err() { return std::exchange(err_, std::nullopt); }

    // Calls `done` once the child has ended (at once when it has already); then `ended()` holds
    // its exit or the text of a failed wait.
    void on_end(std::function<void()> done);
    const std::optional<engine::expected<Exit, std::string>>& ended() const { return end_; }

    // SIGKILL to the child (or its group); false when it could not be sent or it has ended.
    bool kill();
    // Killed (and reaped) when the handle goes before the child has ended.
    void kill_on_drop(bool on) { kill_on_drop_ = on; }
    pid_t pid() const { return pid_; }

private:
    Child(boost::asio::any_io_executor ex, pid_t pid, bool group);
    void arm();
    void reap(bool block);

    boost::asio::any_io_executor ex_;
    pid_t pid_;
    bool group_;
    bool kill_on_drop_ = false;
    std::optional<Pipe> in_, out_, err_;
    std::optional<Pipe> pidfd_;
    std::optional<boost::asio::steady_timer> poll_;
    std::optional<engine::expected<Exit, std::string>> end_;
    std::vector<std::function<void()>> waiters_;
    bool armed_ = false;
};

} // namespace velmor_client::hosting
