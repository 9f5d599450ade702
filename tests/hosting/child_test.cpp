/*
 * Runs small shell scripts in place of the runner program and the login shell, and checks what the
 * hosting code makes of their exit, output, input and environment. The first tests start one child
 * and look at its single result. The supervision tests go through Watch, which spawns the
 * supervisor, gathers the events it sends over a channel until a test has seen enough, then asks
 * it to stop; said, states and waits pick out the events a test cares about. The environment
 * belongs to the whole process, so a test that captures a login shell sets SHELL itself first.
 */
#include "fixture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "hosting/runs.hpp"
#include "hosting/supervise.hpp"
#include "hosting/text.hpp"

namespace asio = boost::asio;
namespace hosting = velmor_client::hosting;
using namespace std::chrono_literals;
using hosting_test::run_on;
using hosting_test::TempDir;

namespace {

TEST(HostingChild, LoginRunsAsATable) {
    TempDir dir;
    struct Case {
        std::string name, body;
        bool ok, timed_out;
        std::string text;
        // Only the login that hangs meets its limit; the others end long before theirs, however
        // slowly a busy machine starts them.
        std::chrono::milliseconds limit = 20s;
    };
    // Reading with cat to the end of input makes a script exit only after the secret has been
    // delivered and its input closed. The first case shows that standard error is dropped on
    // success; the failing ones show it returned, trimmed at both ends. The exec makes the sleep
    // the started process itself, so no shell stands between it and the kill.
    std::vector<Case> cases{
        {"ok", "cat >/dev/null; echo warning >&2; exit 0", true, false, ""},
        {"refused", "cat >/dev/null; echo '  bad token  ' >&2; exit 1", false, false, "bad token"},
        {"silent", "cat >/dev/null; exit 1", false, false, ""},
        {"no-newline", "cat >/dev/null; printf 'half a line' >&2; exit 2", false, false, "half a line"},
        {"hangs", "exec sleep 30", false, true, hosting::no_answer_text, 300ms},
    };
    for (const auto& c : cases) {
        asio::io_context io;
        auto program = dir.script(c.name, c.body);
        // The braces hold the program, its arguments and its environment edits. The string after
        // them is what the script reads on standard input.
        auto end = run_on(io, hosting::start_runner({program, {}, {}}, "secret", c.limit));
        EXPECT_EQ(end.ok, c.ok) << c.name;
        EXPECT_EQ(end.timed_out, c.timed_out) << c.name;
        EXPECT_EQ(end.text, c.text) << c.name;
    }

    asio::io_context io;
    // The script writes 300000 bytes, far past the 65536 that are kept, so the text must be
    // exactly 64 KiB of x.
    auto huge = dir.script("huge", "cat >/dev/null; head -c 300000 /dev/zero | tr '\\0' x >&2; exit 1");
    auto end = run_on(io, hosting::start_runner({huge, {}, {}}, "secret", 20s));
    EXPECT_EQ(end.text, std::string(64 * 1024, 'x')) << "collected standard error is capped";

    // A program that cannot be started is reported as an ordinary end with a text, so callers need
    // no second path for it.
    end = run_on(io, hosting::start_runner({dir.path() / "missing", {}, {}}, "secret", 20s));
    EXPECT_EQ(end.text, "could not start the runner program: No such file or directory");
}

TEST(HostingChild, InputArrivesExactlyAndNothingElseIsInherited) {
    TempDir dir;
    auto got = dir.path() / "got";
    // The script saves its input to the file named by its first argument, then writes its open
    // descriptors and ignored signals to standard error. It exits with 1 because that output comes
    // back as the text only on failure.
    auto program =
        dir.script("login", "cat > \"$1\"; ls -1 /proc/self/fd >&2; grep SigIgn /proc/self/status >&2; exit 1");
    int leak = ::open("/dev/null", O_RDONLY); // deliberately inheritable
    // A copy made by dup2 has no close-on-exec flag, so 57 would show up in the child's list
    // unless it is closed on the way there.
    ASSERT_GE(::dup2(leak, 57), 0);
    asio::io_context io;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the e
    // of "en" would become part of the escape.
    auto end = run_on(io, hosting::start_runner({program, {got.string()}, {}},
                                                "tok\x01"
                                                "en",
                                                20s));
    ::close(57);
    ::close(leak);
    EXPECT_EQ(hosting_test::read_file(got), "tok\x01"
                                            "en")
        << "byte for byte, nothing added";
    EXPECT_EQ(end.text.find("57"), std::string::npos) << end.text;
    // The label is seven characters long, and grep writes last, so what follows it is the mask
    // alone, in hex. Signal n is bit n - 1: SIGPIPE, 13 on Linux, is 0x1000. An ignored signal
    // stays ignored across exec, so the bit is clear only if the default was in force before the
    // script started.
    auto mask = end.text.substr(end.text.find("SigIgn:") + 7);
    EXPECT_EQ(std::stoull(hosting::trim(mask), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u)
        << "the child gets SIGPIPE back";
}

TEST(HostingChild, EnvironmentEdits) {
    ::setenv("VELMOR_TEST_KEEP", "kept", 1);
    ::setenv("VELMOR_TEST_GONE", "x", 1);
    // Edits apply in order: a value sets or replaces a variable, nullopt removes it, and an empty
    // string keeps it with an empty value.
    hosting::Command command{"/bin/true", {}, {{"A", "1"}, {"VELMOR_TEST_GONE", std::nullopt}, {"A", "2"}, {"B", ""}}};
    auto env = hosting::child_environment(command);
    auto has = [&](const std::string& entry) { return std::find(env.begin(), env.end(), entry) != env.end(); };
    EXPECT_TRUE(has("VELMOR_TEST_KEEP=kept"));
    EXPECT_TRUE(has("A=2")) << "a later edit wins";
    EXPECT_FALSE(has("A=1"));
    EXPECT_TRUE(has("B="));
    // With a start position of 0, rfind can match only at the front of the entry, so this is a
    // test for the prefix.
    for (const auto& e : env) EXPECT_NE(e.rfind("VELMOR_TEST_GONE=", 0), 0u);
}

TEST(HostingChild, LoginShellCapture) {
    TempDir dir;
    struct Case {
        std::string body;
        std::vector<hosting::Pair> pairs;
        std::chrono::milliseconds limit = 20s; // met only by the shell that never ends
    };
    // Only what lies between the two markers counts, so the greeting and the trailing text are
    // dropped. Entries end in a zero byte, written with three octal digits so that printf takes no
    // following character into it. A=b=c splits at its first equals sign, and SHLVL is left out.
    // The second shell prints an entry but no PATH, and nothing is taken from it.
    std::vector<Case> cases{
        {"echo 'Welcome back'; printf '__VELMOR_ENV__PATH=/x\\000A=b=c\\000SHLVL=4\\000__VELMOR_ENV__trailing'",
         {{"PATH", "/x"}, {"A", "b=c"}}},
        {"printf '__VELMOR_ENV__A=1\\000__VELMOR_ENV__'", {}},
        {"exit 3", {}},
        {"sleep 60 & exec sleep 60", {}, 300ms}, // never ends: killed with its group at the limit
    };
    for (const auto& c : cases) {
        auto shell = dir.script("shell", c.body);
        ::setenv("SHELL", shell.c_str(), 1);
        asio::io_context io;
        EXPECT_EQ(run_on(io, hosting::capture_env(c.limit)), c.pairs) << c.body;
    }
    ::setenv("SHELL", "", 1);
    asio::io_context io;
    EXPECT_TRUE(run_on(io, hosting::capture_env(300ms)).empty());
}

// The login shell runs the person's start-up files and whatever they start: none of them sees a
// token of ours, while the rest of our environment reaches it.
TEST(HostingChild, TheLoginShellGetsNoToken) {
    TempDir dir;
    auto seen = dir.path() / "seen";
    // The script writes its whole environment to a file, since the capture returns only what is
    // printed between the markers. It then prints a valid capture, so the result also tells
    // whether the script ran.
    auto shell =
        dir.script("shell", "env > '" + seen.string() + "'; printf '__VELMOR_ENV__PATH=/x\\000__VELMOR_ENV__'");
    ::setenv("SHELL", shell.c_str(), 1);
    ::setenv("VELMOR_TOKEN", "person-secret", 1);
    ::setenv("VELMOR_RUNNER_TOKEN", "runner-secret", 1);
    ::setenv("VELMOR_TEST_KEEP", "kept", 1);
    asio::io_context io;
    auto pairs = run_on(io, hosting::capture_env(20s));
    ::unsetenv("VELMOR_TOKEN");
    ::unsetenv("VELMOR_RUNNER_TOKEN");
    EXPECT_EQ(pairs, (std::vector<hosting::Pair>{{"PATH", "/x"}}));
    auto env = hosting_test::read_file(seen);
    EXPECT_NE(env.find("VELMOR_TEST_KEEP=kept\n"), std::string::npos) << env;
    // Looking for the values as well as the names catches a token passed on under another name.
    for (const char* secret : {"VELMOR_TOKEN=", "VELMOR_RUNNER_TOKEN=", "person-secret", "runner-secret"})
        EXPECT_EQ(env.find(secret), std::string::npos) << secret;
}

// Runs a supervisor for one stand-in runner and gathers its events until `enough` says so.
struct Watch {
    // The supervisor, the stop line and the gathering loop all run on this one context.
    asio::io_context io;
    std::vector<hosting::Event> events;
    // The base of the pause before a restart. It is short so that several restarts fit in a test;
    // a test that wants a single run raises it.
    std::chrono::milliseconds restart = 10ms;

    // Spawns the supervisor, then gathers its events in a coroutine until `enough` accepts them.
    // Events sent after that, such as those of the stop itself, are not in the result. With
    // stop_after it waits for the stop to be answered before returning.
    template <class Enough>
    std::vector<hosting::Event> run(const std::filesystem::path& program, hosting::Times times, Enough enough,
                                    bool stop_after = true, std::chrono::milliseconds* stop_took = nullptr) {
        auto [tx, rx] = engine::make_channel<hosting::Event>();
        auto line = std::make_shared<hosting::StopLine>(io.get_executor());
        auto receiver = std::make_shared<engine::Receiver<hosting::Event>>(std::move(rx));
        auto notice = std::make_shared<hosting::Notice>(io.get_executor());
        // The waker is set before the supervisor is spawned, so even its first event wakes the
        // loop below.
        receiver->set_waker([notice] { notice->notify(); });
        asio::co_spawn(io, hosting::watch_runner({program, {}, {}}, restart, times, std::move(tx), line, 1),
                       asio::detached);
        // The lambda is kept in a named variable because a coroutine lambda reaches its captures
        // through the closure object, which must live until the coroutine ends.
        auto body = [&, line, receiver, notice]() -> asio::awaitable<int> {
            for (;;) {
                while (auto e = receiver->try_take()) events.push_back(std::move(*e));
                // Checked after the channel is drained and before waiting, so events that are
                // already there can end the loop without another wake.
                if (enough(events)) break;
                co_await notice->wait();
            }
            if (stop_after) {
                hosting::Stopper stopper(line);
                bool replied = false;
                auto start = hosting::Clock::now();
                // The reply sets a flag as well as notifying, because a late event wakes the same
                // notice: the loop must tell the two apart. The flag lives in this coroutine, so
                // it has to stay here until the reply has come.
                if (stopper.send([&] {
                        replied = true;
                        notice->notify();
                    })) {
                    while (!replied) co_await notice->wait();
                }
                if (stop_took)
                    *stop_took = std::chrono::duration_cast<std::chrono::milliseconds>(hosting::Clock::now() - start);
            }
            co_return 0;
        };
        run_on(io, body());
        return events;
    }
};

std::vector<std::string> said(const std::vector<hosting::Event>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (auto* s = std::get_if<hosting::Event::Said>(&e.what)) out.push_back(s->text);
    return out;
}

std::vector<hosting::SlotState> states(const std::vector<hosting::Event>& events) {
    std::vector<hosting::SlotState> out;
    for (const auto& e : events)
        if (auto* s = std::get_if<hosting::Event::State>(&e.what)) out.push_back(s->state);
    return out;
}

// Each Waiting state follows a run that ended and is due to be restarted, so the count says how
// many runs have ended so far.
std::size_t waits(const std::vector<hosting::Event>& events) {
    std::size_t n = 0;
    for (const auto& s : states(events)) n += s.is<hosting::SlotState::Waiting>();
    return n;
}

TEST(HostingSupervision, RestartsWithGrowingPausesAndPassesLines) {
    TempDir dir;
    auto runner = dir.script("runner", "echo starting >&2; exit 3");
    Watch watch;
    auto events = watch.run(runner, {}, [](const auto& ev) { return waits(ev) >= 4; });
    std::vector<std::uint32_t> attempts;
    std::vector<std::chrono::milliseconds> pauses;
    for (const auto& s : states(events)) {
        if (auto* w = std::get_if<hosting::SlotState::Waiting>(&s.what)) attempts.push_back(w->attempt);
    }
    EXPECT_EQ(attempts, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    auto lines = said(events);
    // The stop line must come before the Waiting state of the same run, so all four are there when
    // gathering ends. The script's own lines come from a separate reader, and the fourth may still
    // be on its way, hence at least three below.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "The runner stopped (exit status: 3)."), 4);
    EXPECT_GE(std::count(lines.begin(), lines.end(), "starting"), 3);
    EXPECT_TRUE(states(events).front().is<hosting::SlotState::Running>());
}

TEST(HostingSupervision, ALongRunResetsTheAttempts) {
    TempDir dir;
    auto runner = dir.script("runner", "sleep 0.3; exit 1");
    hosting::Times times;
    // Each run lasts about 300 ms, longer than this limit, so every pause counts as the first.
    // Without the reset the second Waiting would carry attempt 2.
    times.long_run = 100ms;
    Watch watch;
    auto events = watch.run(runner, times, [](const auto& ev) { return waits(ev) >= 2; });
    for (const auto& s : states(events))
        if (auto* w = std::get_if<hosting::SlotState::Waiting>(&s.what)) {
            EXPECT_EQ(w->attempt, 1u);
        }
}

TEST(HostingSupervision, EndsAsTheRunnerEnds) {
    TempDir dir;
    struct Case {
        std::string name, body, line;
    };
    // An empty body stands for a program that does not exist. In the other case the shell kills
    // itself, so the end is a signal and not an exit status.
    std::vector<Case> cases{
        {"killed", "kill -9 $$", "The runner stopped (signal: 9 (SIGKILL))."},
        {"missing", "", "The runner stopped (could not start the runner program: No such file or directory)."},
    };
    for (const auto& c : cases) {
        auto runner = c.body.empty() ? dir.path() / "nothing-here" : dir.script(c.name, c.body);
        Watch watch;
        auto events = watch.run(runner, {}, [](const auto& ev) { return waits(ev) >= 1; });
        // Neither program writes to standard error, so the stop line is the last thing said.
        EXPECT_EQ(said(events).back(), c.line) << c.name;
    }

    auto revoked = dir.script("revoked", "echo refused >&2; exit 77");
    Watch watch;
    // Exit status 77 leads to Failed and no restart, so the test waits for that state; waiting for
    // a Waiting state would never end.
    auto events = watch.run(revoked, {}, [](const auto& ev) {
        for (const auto& s : states(ev)) {
            if (std::holds_alternative<hosting::SlotState::Failed>(s.what)) return true;
        }
        return false;
    });
    auto last = states(events).back();
    ASSERT_TRUE(last.is<hosting::SlotState::Failed>());
    EXPECT_EQ(std::get<hosting::SlotState::Failed>(last.what).text, hosting::revoked_text);
    for (const auto& line : said(events)) EXPECT_EQ(line.find("The runner stopped"), std::string::npos);
    EXPECT_EQ(waits(events), 0u) << "no restart";
}

TEST(HostingSupervision, StderrLinesAsATable) {
    TempDir dir;
    // The limit is 500 characters. The first line is cut to 500 of its 3000 x. The second ends in
    // z, so its spaces are not trailing: it is cut to y and 499 spaces. The third ends in spaces
    // and shrinks to w. Then come a line whose carriage return is dropped, an empty line that is
    // kept, and one with no newline at its end.
    auto runner = dir.script("runner", "head -c 3000 /dev/zero | tr '\\0' x >&2; printf '\\n' >&2;"
                                       "printf 'y' >&2; head -c 3000 /dev/zero | tr '\\0' ' ' >&2; printf 'z\\n' >&2;"
                                       "printf 'w' >&2; head -c 3000 /dev/zero | tr '\\0' ' ' >&2; printf '\\n' >&2;"
                                       "printf 'done\\r\\n\\n' >&2; printf 'last' >&2; exit 0");
    Watch watch;
    watch.restart = 30s; // one run only
    // Seven is the six lines of the script and the supervisor's stop line.
    auto events = watch.run(runner, {}, [](const auto& ev) { return said(ev).size() >= 7; });
    auto lines = said(events);
    // The reader and the supervisor report independently: the stop line may come before "last".
    std::erase(lines, "The runner stopped (exit status: 0).");
    EXPECT_EQ(lines,
              (std::vector<std::string>{std::string(500, 'x'), "y" + std::string(499, ' '), "w", "done", "", "last"}))
        << "white space is trimmed at the end of the whole line, before it is cut";
}

TEST(HostingSupervision, StopClosesInputThenKillsAfterTheGrace) {
    TempDir dir;
    // Both scripts say "up" first, so the stop is sent only once they are running. The polite one
    // ends when its input is closed; the deaf one never reads its input.
    auto polite = dir.script("polite", "echo up >&2; cat >/dev/null; exit 0");
    auto deaf = dir.script("deaf", "echo up >&2; exec sleep 60");
    auto up = [](const auto& ev) { return !said(ev).empty(); };

    // A grace far longer than a busy machine needs to end a runner: the stop answers before it
    // only when the runner ended on its own.
    hosting::Times patient;
    patient.grace = 30s;
    std::chrono::milliseconds took{};
    Watch first;
    auto events = first.run(polite, patient, up, true, &took);
    EXPECT_LT(took, patient.grace) << "a runner that ends on end of input is not killed";
    EXPECT_EQ(waits(events), 0u);

    hosting::Times brief;
    brief.grace = 300ms;
    Watch second;
    second.run(deaf, brief, up, true, &took);
    // The stop is answered only once the runner is gone, so the reply cannot come before the 300
    // ms are over.
    EXPECT_GE(took, brief.grace) << "one that ignores it is killed after the grace";
}

TEST(HostingSupervision, StopWhileWaitingAnswersAtOnce) {
    TempDir dir;
    // The runner ends at once and the stop is sent when the first Waiting state is seen, so it is
    // aimed at the pause between runs and not at a live process.
    auto runner = dir.script("runner", "exit 1");
    hosting::Times times;
    std::chrono::milliseconds took{};
    Watch watch;
    // With a base of 10 ms the fourth pause is 80 ms; a large cap keeps it growing.
    auto events = watch.run(
        runner, times, [](const auto& ev) { return waits(ev) >= 1; }, true, &took);
    EXPECT_EQ(waits(events), 1u);
    // The bound is loose for the sake of a busy machine; it only has to tell a prompt answer from
    // a stuck one.
    EXPECT_LT(took, 5s);
}

} // namespace
