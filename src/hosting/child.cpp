/*
 * Starts a process with posix_spawn, connects its standard streams to asio pipes and reports its
 * end. start() prepares everything and hands the pid and pipes to a Child. on_end() stores
 * callbacks and arm() waits; its handler calls reap(), which collects the status into end_ and
 * runs the callbacks. Once end_ is set, kill(), reap() and the destructor leave the pid alone, as
 * the system may have given it to another process.
 */
#include "hosting/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace velmor_client::hosting {

namespace asio = boost::asio;

namespace {

std::string os_text(int error) { return std::strerror(error); }

struct FileActions {
    posix_spawn_file_actions_t a;
    FileActions() { posix_spawn_file_actions_init(&a); }
    ~FileActions() { posix_spawn_file_actions_destroy(&a); }
};

struct Attributes {
    posix_spawnattr_t a;
    Attributes() { posix_spawnattr_init(&a); }
    ~Attributes() { posix_spawnattr_destroy(&a); }
};

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

} // namespace

// Writing to a pipe whose child has stopped reading would by default kill this whole process; with
// SIGPIPE ignored the write fails with EPIPE instead.
void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    });
}

// Copies this process's environment and applies the edits in order; an edit without a value
// removes the name. A=1, B=2 with the edits A removed and C=3 gives B=2, C=3.
std::vector<std::string> child_environment(const Command& command) {
    std::vector<std::pair<std::string, std::optional<std::string>>> vars;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        vars.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    for (const auto& [name, value] : command.edits) {
        bool found = false;
        // No break at the first match: if a name occurs twice, both entries are changed and no old
        // value gets through.
        for (auto& var : vars) {
            if (var.first == name) {
                var.second = value;
                found = true;
            }
        }
        if (!found) vars.emplace_back(name, value);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : vars)
        if (value) out.push_back(name + "=" + *value);
    return out;
}

engine::expected<std::shared_ptr<Child>, std::string> Child::start(asio::any_io_executor ex, const Command& command,
                                                                   Streams streams) {
    ignore_sigpipe();
    FileActions actions;
    Attributes attributes;
    // The child[] ends close when start() returns. If they stayed open here, reading the child's
    // output would never come to an end of file.
    Fd parent[3], child[3];
    Io ios[3] = {streams.in, streams.out, streams.err};
    for (int n = 0; n < 3; ++n) {
        if (ios[n] == Io::null) {
            posix_spawn_file_actions_addopen(&actions.a, n, "/dev/null", n == 0 ? O_RDONLY : O_WRONLY, 0);
            continue;
        }
        int fds[2];
        // Close-on-exec keeps these ends out of other processes started meanwhile; the copies that
        // dup2 makes at 0 to 2 do not carry the flag.
        if (pipe2(fds, O_CLOEXEC) != 0) return engine::unexpected(os_text(errno));
        // fds[0] reads, fds[1] writes: the child reads its input and writes its output.
        parent[n].fd = n == 0 ? fds[1] : fds[0];
        child[n].fd = n == 0 ? fds[0] : fds[1];
        posix_spawn_file_actions_adddup2(&actions.a, child[n].fd, n);
    }
    // Nothing of ours reaches the child but its three standard streams.
    posix_spawn_file_actions_addclosefrom_np(&actions.a, 3);

    // An ignored signal stays ignored across exec, so SIGPIPE is set back to its default for the
    // child, which also starts with no signal blocked.
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes.a, &defaults);
    posix_spawnattr_setsigmask(&attributes.a, &none);
    // A session of its own: a process group to kill as a whole, and no controlling terminal,
    // so an interactive shell cannot stop on reading or grabbing ours.
    if (streams.own_group) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes.a, flags);

    std::string program = command.program.string();
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto env = child_environment(command);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    bool search = program.find('/') == std::string::npos;
    int error = search ? posix_spawnp(&pid, program.c_str(), &actions.a, &attributes.a, argv.data(), envp.data())
                       : posix_spawn(&pid, program.c_str(), &actions.a, &attributes.a, argv.data(), envp.data());
    if (error != 0) return engine::unexpected(os_text(error));

    std::shared_ptr<Child> made(new Child(ex, pid, streams.own_group));
    auto adopt = [&](Fd& fd) {
        Pipe pipe(ex, fd.release());
        pipe.non_blocking(true);
        return pipe;
    };
    if (parent[0].fd >= 0) made->in_.emplace(adopt(parent[0]));
    if (parent[1].fd >= 0) made->out_.emplace(adopt(parent[1]));
    if (parent[2].fd >= 0) made->err_.emplace(adopt(parent[2]));
    return made;
}

Child::Child(asio::any_io_executor ex, pid_t pid, bool group) : ex_(ex), pid_(pid), group_(group) {}

Child::~Child() {
    if (end_) return;
    if (kill_on_drop_) {
        kill();
        reap(true);
    } else {
        reap(false); // an already ended child leaves no zombie behind
    }
}

void Child::reap(bool block) {
    if (end_) return;
    if (group_) {
        // While the ended child is not reaped its id cannot be reused, so the group can be
        // killed safely: what the group left behind goes with it.
        siginfo_t info{};
        // WNOWAIT looks without reaping. info starts zeroed because a WNOHANG call that finds
        // nothing ended also returns 0, with si_pid left at 0.
        int peek = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
        if (peek == 0 && info.si_pid == pid_) ::kill(-pid_, SIGKILL);
    }
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return;
    if (got < 0) {
        // A failed wait counts as an end too; otherwise the waiters would never be called.
        end_ = engine::unexpected(os_text(errno));
    } else if (WIFEXITED(status)) {
        end_ = Exit{WEXITSTATUS(status), 0, false};
    } else if (WIFSIGNALED(status)) {
        end_ = Exit{0, WTERMSIG(status), static_cast<bool>(WCOREDUMP(status))};
    } else {
        return; // stopped or continued: not an end
    }
    // end_ is set by now, so a waiter that calls on_end() gets a posted call and does not add to
    // the list.
    auto waiters = std::move(waiters_);
    for (auto& w : waiters) w();
}

// Keeps at most one wait pending. A pidfd becomes readable when the process ends; where it cannot
// be opened, a timer checks every 20 ms.
void Child::arm() {
    if (armed_ || end_) return;
    armed_ = true;
    if (!pidfd_ && !poll_) {
        int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (fd >= 0) pidfd_.emplace(ex_, fd);
        else poll_.emplace(ex_);
    }
    // Weak, so a pending wait does not keep the Child alive and its destructor can run.
    std::weak_ptr<Child> self = weak_from_this();
    auto handle = [self](boost::system::error_code ec) {
        auto child = self.lock();
        if (!child || ec == asio::error::operation_aborted) return;
        child->armed_ = false;
        // A readable pidfd means the child has ended, so a blocking reap returns at once; a timer
        // tick proves nothing and must only look.
        child->reap(!ec && child->pidfd_.has_value());
        if (!child->end_) child->arm();
    };
    if (pidfd_) {
        pidfd_->async_wait(Pipe::wait_read, handle);
    } else {
        poll_->expires_after(std::chrono::milliseconds(20));
        poll_->async_wait(handle);
    }
}

void Child::on_end(std::function<void()> done) {
    if (end_) {
        asio::post(ex_, std::move(done));
        return;
    }
    waiters_.push_back(std::move(done));
    arm();
}

bool Child::kill() {
    if (end_) return false;
    // A negative target signals the whole group; its id equals pid_ because the child leads its
    // own session. This only sends the signal: end_ is set later, by reap().
    int target = group_ ? -pid_ : pid_;
    return ::kill(target, SIGKILL) == 0;
}

} // namespace velmor_client::hosting
