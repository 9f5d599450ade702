// The hosting worker end to end: the real runner program against the stand-in Kestrune.
#include <signal.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "hosting/host.hpp"
#include "worker_fixture.hpp"

namespace {

using namespace hosting_test;
using hosting::Ask;
using hosting::SlotState;

// An empty text passes as well, so a use of this proves something only when the text it is given
// was really read.
bool has_no_token(const std::string& text) { return text.find("rt-secret") == std::string::npos; }

// Takes one slot through its whole life, and each step builds on the one before: the stop writes
// the marker that the second start clears, and the revoke needs the record that both left alone.
// Streams are numbered from zero, so socket 0 belongs to the first run and socket 1 to the run
// after the restart.
TEST(HostingWorker, HostsStopsStartsAgainAndRevokes) {
    Worker w;
    w.start();
    // A predicate that accepts everything returns the next report, whatever it holds. It has to be
    // taken before the first Start, or the list might no longer be empty.
    auto first = w.slots_until([](const auto&) { return true; });
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->empty()) << "no slot files: an empty list first";

    // Slot 1 has no settings file yet, so this Start also registers a runner and signs it in
    // before running it.
    w.ask(Ask::Start{1});
    // Running alone says that the process is up, not that it has reached the Kestrune. The stream
    // count below needs the connection too, hence the wait for the line the runner prints.
    // `template` is required because the type of `s` depends on the generic lambda's parameter.
    auto running = w.slots_until([](const auto& slots) {
        auto* s = slot(slots, 1);
        return s && s->state.template is<SlotState::Running>() && said(*s, "connected to the kestrune");
    });
    ASSERT_TRUE(running);
    // A reference into this one report, so `running` has to outlive it. Later reports do not
    // change it, which is why `view.path` still names the settings file after the stop and after
    // the revoke.
    const auto& view = *slot(*running, 1);
    auto runners = w.office.list();
    ASSERT_EQ(runners.size(), 1u);
    EXPECT_EQ(runners[0].name, "Test Box") << "named after the computer";
    EXPECT_EQ(view.runner, runners[0].id);
    EXPECT_EQ(view.name, "Test Box");
    EXPECT_EQ(view.path, w.hosted() / "acme-corp.json");
    EXPECT_TRUE(view.options.is_object());
    EXPECT_EQ(w.office.streams(), 1u);
    auto record = velmor_sdk::settings::Settings::load(view.path);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->url, w.office.server.url());

    // The runner's token goes only through the login's standard input into the token store.
    auto pids = processes_with({"run", "--parent-pipe", view.path.string()});
    // The path of the settings file among the arguments singles out this slot's runner. The count
    // is asserted before `pids[0]` is read, since an empty result has no first element.
    ASSERT_EQ(pids.size(), 1u);
    auto proc = std::filesystem::path("/proc") / std::to_string(pids[0]);
    EXPECT_TRUE(has_no_token(read_file(proc / "cmdline")));
    EXPECT_TRUE(has_no_token(read_file(proc / "environ")));
    // Finding the variable also shows that `environ` was read and was not empty, which gives the
    // token check on the same file its weight.
    EXPECT_NE(read_file(proc / "environ").find("VELMOR_HOME=" + w.setup.dir.string()), std::string::npos);
    // The login has ended by now and has no entry under /proc left, so its arguments and
    // environment are looked up in the logs instead.
    EXPECT_TRUE(has_no_token(read_file(w.log("argv"))));
    EXPECT_TRUE(has_no_token(read_file(w.log("env"))));
    EXPECT_TRUE(has_no_token(read_file(view.path)));
    for (const auto& line : view.said) EXPECT_TRUE(has_no_token(line)) << line;

    w.ask(Ask::Stop{1});
    // Stopped is awaited before the disk and the process list are looked at: the marker must exist
    // and the process must be gone by the time the state is reported.
    auto stopped = w.slots_until(in_state<SlotState::Stopped>(1));
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(std::filesystem::exists(hosting::off_marker(view.path)));
    EXPECT_TRUE(w.office.server.socket(0).wait_closed()) << "the runner ended when its pipe closed";
    EXPECT_TRUE(processes_with({"run", "--parent-pipe", view.path.string()}).empty());

    w.ask(Ask::Start{1});
    // The earlier Running report cannot satisfy this wait by mistake, because the Stopped report
    // was already taken after it.
    ASSERT_TRUE(w.slots_until([](const auto& slots) {
        auto* s = slot(slots, 1);
        return s && s->state.template is<SlotState::Running>();
    }));
    w.office.server.socket(1);
    EXPECT_FALSE(std::filesystem::exists(hosting::off_marker(view.path)));
    EXPECT_EQ(w.office.list().size(), 1u) << "started again, not registered again";

    w.ask(Ask::Revoke{1});
    ASSERT_TRUE(w.slots_until([](const auto& slots) { return slots.empty(); }));
    // The order of outcomes matters here: the slot leaves the list when both the Kestrune has
    // taken the runner off and the local files are gone, so one wait is enough for all the checks
    // that follow.
    EXPECT_EQ(w.office.removals(), 1u);
    EXPECT_TRUE(w.office.list()[0].removed);
    EXPECT_FALSE(std::filesystem::exists(view.path));
    // The walk covers the whole settings folder and not just the hosted part, because the token
    // store lies apart from the slot's own settings file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(w.setup.dir))
        EXPECT_NE(entry.path().extension(), ".token") << entry.path() << ": the runner's token is forgotten";
}

// A 404 or 410 means that the Kestrune no longer has the runner, so the revoke counts as done and
// the slot goes. With a 500 or no answer it may still have it, so the slot stays, stopped and
// marked off, and the revoke can be asked for again.
TEST(HostingWorker, RevokeOutcomes) {
    struct Case {
        unsigned status;
        bool removed;
        // The exact text of the failure. It stays empty, and is not looked at, where the runner
        // counts as removed.
        std::string text;
        // How long the answer is held back. Zero sends it at once; with 60s the status 200 is
        // never seen, so that case ends as a missing answer and not as a success.
        std::chrono::milliseconds wait{};
    };
    // The answer that never comes is held back far past the fixture's limit of each call.
    for (const auto& c : std::vector<Case>{
             {404, true, ""},
             {410, true, ""},
             {500, false, "500 no such runner. It is stopped here; try again to take it off the kestrune."},
             {200, false, "the kestrune did not answer. It is stopped here; try again to take it off the kestrune.",
              60s}}) {
        Worker w;
        w.start();
        w.ask(Ask::Start{1});
        ASSERT_TRUE(w.slots_until(in_state<SlotState::Running>(1))) << c.status;
        // Set after the slot runs and before the revoke is asked for, so that the first removal
        // request already meets this answer.
        w.office.remove_answer(c.status, c.wait);
        w.ask(Ask::Revoke{1});
        if (c.removed) {
            ASSERT_TRUE(w.slots_until([](const auto& slots) { return slots.empty(); })) << c.status;
            EXPECT_FALSE(std::filesystem::exists(w.settings(1)));
            continue;
        }
        auto failed = w.failure();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->why, c.text);
        // Compared as C strings: comparing the two pointers would test addresses, not the words.
        EXPECT_STREQ(failed->what.c_str(), hosting::phrase_revoke);
        auto kept = w.slots_until(in_state<SlotState::Stopped>(1));
        ASSERT_TRUE(kept) << "the slot stays, stopped";
        // The marker on disk is what keeps the runner from starting again with the next worker
        // while its removal is still open.
        EXPECT_TRUE(std::filesystem::exists(hosting::off_marker(w.settings(1))));
    }
}

TEST(HostingWorker, RevokedByTheKestruneIsNotRestarted) {
    Worker w;
    w.start();
    w.ask(Ask::Start{1});
    // The runner has to be connected first, otherwise there would be no stream to close with the
    // revoking code.
    ASSERT_TRUE(w.slots_until([](const auto& slots) {
        auto* s = slot(slots, 1);
        return s && said(*s, "connected to the kestrune");
    }));
    // The refusal is in place before the socket closes. The other way round, a runner that
    // reconnects at once could still be let in.
    w.office.refuse(w.office.list()[0].id);
    w.office.server.socket(0).close(4001, "revoked");
    auto failed = w.slots_until(in_state<SlotState::Failed>(1));
    ASSERT_TRUE(failed);
    const auto& view = *slot(*failed, 1);
    // `std::get` throws on any other state; the wait above has already made sure that this is
    // Failed.
    EXPECT_EQ(std::get<SlotState::Failed>(view.state.what).text, hosting::revoked_text);
    std::this_thread::sleep_for(300ms); // many restart pauses of this worker
    EXPECT_EQ(w.office.streams(), 1u) << "no restart";
    // A fresh report, taken after the sleep. The one in `failed` dates from before it and could
    // not show a line about a stop and restart that came later.
    auto later = w.slots_until([](const auto&) { return true; });
    ASSERT_TRUE(later);
    for (const auto& line : slot(*later, 1)->said) EXPECT_EQ(line.find("The runner stopped"), std::string::npos);

    w.ask(Ask::Start{1});
    auto still = w.slots_until([](const auto&) { return true; });
    EXPECT_TRUE(slot(*still, 1)->state.is<SlotState::Failed>()) << "Start does nothing until it is revoked here";
}

// Kills the runner twice in a row and follows the restarts through the number of streams, then
// reads the growing attempt number out of the news collected on the way.
TEST(HostingWorker, ARunnerThatDiesIsStartedAgainAfterAPause) {
    Worker w;
    w.start();
    w.ask(Ask::Start{1});
    ASSERT_TRUE(w.slots_until([](const auto& slots) {
        auto* s = slot(slots, 1);
        return s && said(*s, "connected to the kestrune");
    }));
    // Each round finds the process anew, because the restart gives it another pid.
    for (int round = 1; round <= 2; ++round) {
        auto pids = processes_with({"run", "--parent-pipe", w.settings(1).string()});
        ASSERT_EQ(pids.size(), 1u);
        ::kill(pids[0], SIGKILL);
        // Running by itself could still be the state from before the kill. The stream count rules
        // that out: one stream at first plus one for each restart, so round 1 waits for 2 streams
        // and round 2 for 3.
        auto again = w.slots_until([&](const auto& slots) {
            auto* s = slot(slots, 1);
            return s && s->state.template is<SlotState::Running>() && w.office.streams() == std::size_t(round) + 1;
        });
        ASSERT_TRUE(again) << round;
        EXPECT_TRUE(said(*slot(*again, 1), "The runner stopped (signal: 9 (SIGKILL)).")) << round;
        // Index `round` is the newest stream: socket 1 after the first kill, socket 2 after the
        // second.
        w.office.server.socket(round);
    }
    // Waiting is a passing state that the waits above step over, so it is gathered afterwards from
    // the news the fixture kept.
    std::vector<std::uint32_t> attempts;
    for (const auto& news : w.seen) {
        auto* slots = std::get_if<hosting::News::Slots>(&news.what);
        // An empty list has no `slots[0]` to look at, and other kinds of news give a null pointer
        // here.
        if (!slots || slots->slots.empty()) continue;
        if (auto* waiting = std::get_if<SlotState::Waiting>(&slots->slots[0].state.what))
            if (attempts.empty() || attempts.back() != waiting->attempt) attempts.push_back(waiting->attempt);
    }
    // Neighbouring repeats count once, since several reports can show the same pause: 1, 1, 2
    // becomes 1, 2. A counter that began again after the first restart would give 1, 1, kept as a
    // single 1, and fail here.
    EXPECT_EQ(attempts, (std::vector<std::uint32_t>{1, 2})) << "the pause grows while runs are short";
}

// The slow login leaves 400ms in which the slot is being set up, and the second request falls into
// that gap. In both halves the later request has to win over the Start that is still under way.
TEST(HostingWorker, StopAndRevokeDuringSetUpStick) {
    {
        Worker w;
        w.office.slow_login(400ms);
        w.start();
        w.ask(Ask::Start{1});
        w.ask(Ask::Stop{1});
        // The slot may already read Stopped while its login is still going on. Asking for the
        // runner's id as well waits until the set-up has really finished.
        auto done = w.slots_until([](const auto& slots) {
            auto* s = slot(slots, 1);
            return s && s->runner && s->state.template is<SlotState::Stopped>();
        });
        ASSERT_TRUE(done) << "the set-up finishes and the slot stays stopped";
        // A start that slipped through would come just after the set-up, so it is given time to
        // show before the streams are counted.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(w.office.streams(), 0u) << "its runner was never started";
        EXPECT_TRUE(std::filesystem::exists(hosting::off_marker(w.settings(1))));
    }
    {
        Worker w;
        w.office.slow_login(400ms);
        w.start();
        // Takes the empty list of the start out of the way. Otherwise the wait for an empty list
        // after the revoke could be met by that first report, before either request was handled.
        ASSERT_TRUE(w.slots_until([](const auto&) { return true; }));
        w.ask(Ask::Start{1});
        w.ask(Ask::Revoke{1});
        ASSERT_TRUE(w.slots_until([](const auto& slots) { return slots.empty(); }));
        // The slot leaves the list at once, while its login still runs and its runner is still
        // registered. The removal comes later, so it is polled for instead of being read off a
        // report.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (w.office.removals() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(w.office.list().size(), 1u);
        EXPECT_TRUE(w.office.list()[0].removed) << "the runner registered meanwhile is taken back";
        EXPECT_EQ(w.office.streams(), 0u);
        // One more report after the removal, to show that the login's late end does not bring the
        // slot back.
        auto none = w.slots_until([](const auto&) { return true; });
        ASSERT_TRUE(none);
        // The message is evaluated only when the check fails, that is, when the list has an
        // element. That is why `front()` may be called here.
        EXPECT_TRUE(none->empty()) << "state " << none->front().state.code() << " " << none->front().name << " runner "
                                   << none->front().runner.value_or("none");
        // The settings file can outlast the removal for a moment, so its end gets a time limit of
        // its own.
        deadline = std::chrono::steady_clock::now() + 15s;
        while (std::filesystem::exists(w.settings(1)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(std::filesystem::exists(w.settings(1)));
    }
}

// Logins the real runner does not fail in: a stand-in program plays them.
TEST(HostingWorker, FailedLoginsAsATable) {
    struct Case {
        std::string name, body, text;
        unsigned remove = 200;
        // The fixture's limit of each call, or a shorter one for the login that never ends.
        std::optional<std::chrono::milliseconds> limit{};
    };
    // The scripts that exit first read their input to the end, because the token arrives there and
    // a login that left early could break the write. `exec` puts the sleep in the shell's place,
    // so ending the process ends the sleep and leaves no child behind.
    std::vector<Case> cases{
        {"hangs", "exec sleep 60", hosting::no_answer_text, 200, 2s},
        {"refused", "cat >/dev/null; echo '  that token is no good ' >&2; exit 1", "that token is no good"},
        {"silent", "cat >/dev/null; exit 1", ""},
        {"no-settings", "cat >/dev/null; exit 0", "the runner program signed in but left no settings: "},
        // A take-back that fails changes nothing of the outcome.
        {"take-back-fails", "cat >/dev/null; echo 'no good' >&2; exit 1", "no good", 500},
    };
    for (const auto& c : cases) {
        Worker w;
        w.setup.program = w.stand_in(c.name, c.body);
        // The program and the limit are set before `start`, as the worker is made from this
        // set-up. With 2s the hanging login is given up long before its 60s are over.
        if (c.limit) w.setup.times.limit = *c.limit;
        w.office.remove_answer(c.remove);
        w.start();
        w.ask(Ask::Start{1});
        auto failed = w.failure();
        ASSERT_TRUE(failed) << c.name;
        // Only the beginning is compared, since the text for missing settings goes on after its
        // colon. The refused login prints blanks before its words, so this also shows that they
        // are trimmed.
        EXPECT_EQ(failed->why.substr(0, c.text.size()), c.text) << c.name;
        // Zero characters of any reason equal an empty text, so the check above would pass
        // whatever was said. A silent login needs its own check.
        if (c.text.empty()) {
            EXPECT_EQ(failed->why, "") << c.name;
        }
        EXPECT_STREQ(failed->what.c_str(), hosting::phrase_host) << c.name;
        EXPECT_TRUE(w.slots_until([](const auto& slots) { return slots.empty(); })) << c.name;
        // Requests are counted here, not successes: the case answered with 500 also has to reach
        // 1.
        EXPECT_EQ(w.office.removals(), 1u) << c.name << ": the registered runner is taken back";
        EXPECT_FALSE(std::filesystem::exists(w.settings(1))) << c.name;
    }
}

// Runs the real runner does not show: a stand-in that writes huge and unended lines and
// ignores the end of its input.
TEST(HostingWorker, StandInRunnerLinesAndAStopThatNeedsAKill) {
    // An ignored TERM stays ignored across `exec`, so the sleep shrugs it off too and KILL alone
    // ends it. As it does not read its input, closing the pipe has no effect on it either.
    Worker w;
    w.setup.program = w.stand_in("stubborn", "trap '' TERM\n"
                                             "head -c 3000 /dev/zero | tr '\\0' x >&2; printf '\\n' >&2\n"
                                             "printf 'no line feed' >&2\n"
                                             "exec sleep 60");
    w.setup.times.grace = 300ms;
    std::filesystem::create_directories(w.hosted());
    // A slot file written before the start is hosted without any login. The id is in capitals here
    // and is reported in small letters below.
    write_slot(w.settings(1), "6F1C2D3E-0000-4000-8000-000000000009", "Desk");
    w.start();
    auto up = w.slots_until([](const auto& slots) {
        auto* s = slot(slots, 1);
        return s && s->said.size() >= 1;
    });
    ASSERT_TRUE(up);
    EXPECT_EQ(slot(*up, 1)->runner, "6f1c2d3e-0000-4000-8000-000000000009");
    // The line had 3000 characters; its first 500 are kept.
    EXPECT_EQ(slot(*up, 1)->said[0], std::string(500, 'x'));

    // Read before the request goes out, so the measured time cannot come out shorter than the
    // grace the worker really gave.
    auto asked = std::chrono::steady_clock::now();
    w.ask(Ask::Stop{1});
    auto stopped = w.slots_until(in_state<SlotState::Stopped>(1));
    ASSERT_TRUE(stopped);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 300ms) << "killed after the grace";
    // The fragment was printed before the sleep began, but no line feed ever completes it. It has
    // to turn up once the process is gone and its output has ended. The null check comes first
    // because `said` takes the slot itself.
    EXPECT_TRUE(w.slots_until([](const auto& slots) {
        return slot(slots, 1) && said(*slot(slots, 1), "no line feed");
    })) << "the last line is sent without its line feed";
}

TEST(HostingWorker, KeepsTheLatestTwelveLines) {
    Worker w;
    w.setup.program = w.stand_in(
        "chatty", "for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do echo \"line $n\" >&2; done\nexec cat >/dev/null");
    std::filesystem::create_directories(w.hosted());
    write_slot(w.settings(1), "6f1c2d3e-0000-4000-8000-000000000009", "Desk");
    w.start();
    // Waits for the last line printed; an earlier report might hold just a part of them.
    auto all = w.slots_until([](const auto& slots) { return slot(slots, 1) && said(*slot(slots, 1), "line 15"); });
    ASSERT_TRUE(all);
    std::vector<std::string> expected;
    for (int n = 4; n <= 15; ++n) expected.push_back("line " + std::to_string(n));
    EXPECT_EQ(slot(*all, 1)->said, expected);
}

TEST(HostingWorker, SlotsOnDiskAndTheirEdits) {
    Worker w;
    w.setup.program = w.stand_in("quiet", "echo up >&2; exec cat >/dev/null");
    // Eleven zeros and one digit make up the last group of twelve, so `n` has to stay between 0
    // and 9.
    auto runner = [](int n) { return "6f1c2d3e-0000-4000-8000-00000000000" + std::to_string(n); };
    std::filesystem::create_directories(w.hosted());
    write_slot(w.settings(1), runner(1), "One");
    write_slot(w.settings(2), runner(2), "Two");
    hosting::mark_off(w.settings(2));
    write_slot(w.settings(3), std::nullopt, "No runner");
    // The file of slot 1 carries no number, so a 1 in the name does not make a second spelling of
    // it, and `x` is no number at all. Both files hold a proper runner, so the name alone must
    // rule them out.
    write_slot(w.hosted() / "acme-corp.1.json", runner(4), "Not a slot");
    write_slot(w.hosted() / "acme-corp.x.json", runner(5), "Not a slot");
    w.start();
    auto first = w.slots_until([](const auto&) { return true; });
    ASSERT_TRUE(first);
    // Five files were written: two have names that are not a slot's and one has no runner, which
    // leaves slots 1 and 2 in the order of their numbers.
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[0].name, "One");
    EXPECT_TRUE((*first)[0].state.is<SlotState::Running>());
    EXPECT_EQ((*first)[1].name, "Two");
    EXPECT_TRUE((*first)[1].state.is<SlotState::Stopped>()) << "the off marker keeps it stopped";

    // A settings change by anyone shows with the next tick.
    write_slot(w.settings(2), runner(2), "Renamed");
    ASSERT_TRUE(
        w.slots_until([](const auto& slots) { return slot(slots, 2) && slot(slots, 2)->name == "Renamed"; }, 3s));

    w.ask(Ask::Set{"harness", "codex", 1});
    // The change has to show in both places: in the options of the report and in the settings file
    // read again from disk.
    ASSERT_TRUE(w.slots_until([](const auto& slots) {
        auto* s = slot(slots, 1);
        return s && s->options.dump().find("codex") != std::string::npos &&
               velmor_sdk::settings::Settings::load(s->path)->harness == "codex";
    }));
    // Edits of a slot that does not exist change nothing and say nothing.
    w.seen.clear();
    w.ask(Ask::Set{"harness", "codex", 9});
    w.ask(Ask::Folder{"scout", (w.home.path() / "nine").string(), "0a1b2c3d-0000-4000-8000-000000000001", 9});
    // The two edits bring no news of their own, so a report is asked for behind them.
    w.handle->ask({hosting::Ask::Refresh{}});
    ASSERT_TRUE(w.slots_until([](const auto&) { return true; }));
    // The news was cleared before the edits, so a failure found here could come only from what
    // followed them.
    for (const auto& news : w.seen) EXPECT_FALSE(std::holds_alternative<hosting::News::Failed>(news.what));
    EXPECT_FALSE(std::filesystem::exists(w.home.path() / "nine"));

    w.ask(Ask::Set{"colour", "blue", 1});
    auto failed = w.failure();
    ASSERT_TRUE(failed);
    // `rfind` with position 0 tests for a beginning, so whatever the message adds after the name
    // of the setting is left open.
    EXPECT_EQ(failed->why.rfind("there is no setting `colour`", 0), 0u) << failed->why;
    EXPECT_STREQ(failed->what.c_str(), hosting::phrase_setting);

    auto agent_dir = w.home.path() / "agents" / "scout";
    w.ask(Ask::Folder{"scout", agent_dir.string(), "0A1B2C3D-0000-4000-8000-000000000001", 1});
    // The list of slots is ignored here: each report is merely an occasion to read the file again.
    // The id was sent with capitals and is looked up in small letters, the form in which it must
    // be stored.
    ASSERT_TRUE(w.slots_until([&](const auto&) {
        auto record = velmor_sdk::settings::Settings::load(w.settings(1));
        return record && record->agents.count("0a1b2c3d-0000-4000-8000-000000000001");
    }));
    EXPECT_TRUE(std::filesystem::is_directory(agent_dir));
    w.seen.clear();
    auto file = w.home.path() / "a-file";
    std::ofstream(file) << "x";
    // A folder cannot be made below a plain file, so this request has to fail. It names the same
    // agent as before, which lets the last check show that the old folder was not overwritten
    // first.
    w.ask(Ask::Folder{"scout", (file / "inside").string(), "0a1b2c3d-0000-4000-8000-000000000001", 1});
    auto refused = w.failure();
    ASSERT_TRUE(refused);
    EXPECT_STREQ(refused->what.c_str(), hosting::phrase_folder);
    EXPECT_EQ(
        velmor_sdk::settings::Settings::load(w.settings(1))->agents.at("0a1b2c3d-0000-4000-8000-000000000001").folder,
        agent_dir)
        << "the agent's folder stays as it was";
}

// Three separate lives of a worker: one whose token is refused, one whose Kestrune is slow to come
// up, and one that ends while its runner is connected.
TEST(HostingWorker, StartsAndEndings) {
    {
        Worker w;
        w.start("nobody");
        auto failed = w.failure();
        ASSERT_TRUE(failed) << "a refused token is reported before the worker ends";
        EXPECT_EQ(failed->why, "the kestrune refused the token: unknown token");
        // A refused token is final, unlike the 503 in the next block, which is asked again.
        EXPECT_TRUE(w.ended()) << "the worker ended";
    }
    {
        Worker w;
        w.office.org = "";
        w.office.server.script("GET", "/v1/me",
                               {velmor_test::Reply::json(503, R"({"error":"starting"})"),
                                velmor_test::Reply::json(200, R"({"person":{"id":"p"}})")});
        w.start();
        auto first = w.slots_until([](const auto&) { return true; });
        ASSERT_TRUE(first) << "answered once the kestrune is up";
        EXPECT_GE(w.office.count("GET", "/v1/me"), 2u);
        w.ask(Ask::Start{1});
        auto setting_up = w.slots_until([](const auto& slots) { return slot(slots, 1) != nullptr; });
        ASSERT_TRUE(setting_up);
        EXPECT_EQ(slot(*setting_up, 1)->path.filename(), "org.json")
            << "no org_slug: the files are named after \"org\"";
        auto fails = w.failure(); // the scripted "/v1/me" names no runner for the login
        ASSERT_TRUE(fails);
        EXPECT_EQ(fails->why, "the kestrune did not say which runner this token belongs to");
    }
    {
        Worker w;
        w.start();
        w.ask(Ask::Start{1});
        ASSERT_TRUE(w.slots_until([](const auto& slots) {
            auto* s = slot(slots, 1);
            return s && said(*s, "connected to the kestrune");
        }));
        std::optional<hosting::News::Versions> versions;
        // The versions arrive as news of their own, perhaps during the wait above, so the
        // predicate searches everything seen so far and uses the slot reports just as its beat.
        // The find is copied out, so it does not depend on what later happens to `w.seen`.
        w.slots_until([&](const auto&) {
            for (const auto& n : w.seen)
                if (auto* v = std::get_if<hosting::News::Versions>(&n.what)) versions = *v;
            return versions.has_value();
        });
        ASSERT_TRUE(versions);
        // A missing answer and one without a text `version` both become an empty string, so the
        // comparison below fails with a readable message instead of following a null pointer.
        auto version = [](const std::optional<engine::Json>& answer) {
            const std::string* text = answer ? answer->text("version") : nullptr;
            return text != nullptr ? *text : std::string();
        };
        EXPECT_EQ(version(versions->runner), "0.3.1");
        EXPECT_EQ(version(versions->kestrune), "9.1.0");

        // Destroying the handle is the whole request to end; no Stop is sent before it.
        w.handle.reset();
        EXPECT_TRUE(w.office.server.socket(0).wait_closed()) << "dropping the handle stops the runners";
    }
}

// A first "/v1/me" whose answer never comes, or is no JSON object (a proxy's page), is a failed
// attempt: asked again after the pause, and the slot files are named after the organization of
// the answer that does come.
TEST(HostingWorker, AFirstAnswerThatStallsOrDoesNotReadIsAskedAgain) {
    // The stalled answer carries another slug on purpose: if it were used after all, the file
    // below would be called `stalled.json`.
    const std::vector<std::pair<std::string, velmor_test::Reply>> firsts{
        {"stalled", velmor_test::Reply::json(200, R"({"org_slug":"stalled"})").after(60s)},
        {"not json", velmor_test::Reply::text(200, "<html>sign in to the wifi</html>")},
        {"not an object", velmor_test::Reply::json(200, R"(["org_slug"])")},
    };
    for (const auto& [name, first] : firsts) {
        SCOPED_TRACE(name);
        Worker w;
        w.office.server.script(
            "GET", "/v1/me", {first, velmor_test::Reply::json(200, R"({"person":{"id":"p"},"org_slug":"Acme Corp"})")});
        w.start();
        // The stalled case must first run into the limit of a call and then sit out the pause,
        // hence the longer wait.
        ASSERT_TRUE(w.slots_until([](const auto&) { return true; }, 30s)) << "hosting starts";
        EXPECT_EQ(w.office.count("GET", "/v1/me"), 2u);
        w.ask(Ask::Start{1});
        auto setting_up = w.slots_until([](const auto& slots) { return slot(slots, 1) != nullptr; });
        ASSERT_TRUE(setting_up);
        // "Acme Corp" turns into `acme-corp`: small letters, and a hyphen for the space.
        EXPECT_EQ(slot(*setting_up, 1)->path.filename(), "acme-corp.json");
    }
}

// The version check alone: what the runner program prints and what the Kestrune answers,
// each passed on unchanged or left missing.
TEST(HostingWorker, VersionCheckAsATable) {
    struct Case {
        std::string name;
        std::optional<std::string> body;            // the stand-in runner's script; none: no runner program
        std::optional<velmor_test::Reply> kestrune; // none: the office's own answer
        // What must be reported for each side. An unset value means that nothing is reported; it
        // differs from a set value that holds `Json()`, and the last case depends on that
        // difference.
        std::optional<engine::Json> runner, answer;
    };
    auto kestrune = engine::Json::parse(R"({"version":"9.1.0","protocol":3})").value();
    // The exit status does not count: valid output followed by exit 1 is still passed on. The
    // output is read as one whole, so a greeting before the JSON spoils it, while blanks around it
    // do not. A bare 7 passes as well, since the value need not be an object.
    std::vector<Case> cases{
        {"no-program", std::nullopt, std::nullopt, std::nullopt, kestrune},
        {"exit-1", "printf '{\"version\":\"1.2.3\"}\\n'; echo oops >&2; exit 1", std::nullopt,
         engine::Json::parse(R"({"version":"1.2.3"})").value(), kestrune},
        {"greeting", "echo hello; echo '{\"version\":\"1.2.3\"}'", std::nullopt, std::nullopt, kestrune},
        {"kestrune-404", "echo ' 7 '", velmor_test::Reply::json(404, "{}"), engine::Json(7), std::nullopt},
        // Nested past what is read, from either side: each counts as an answer that does not read.
        {"nested-too-deep", "echo '" + std::string(100'000, '[') + std::string(100'000, ']') + "'",
         velmor_test::Reply::json(200, R"({"version":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}"),
         std::nullopt, engine::Json()},
    };
    for (const auto& c : cases) {
        // No worker here: the check runs as a single coroutine on this thread, with an office and
        // a channel of its own.
        TempDir dir;
        Office office;
        if (c.kestrune) office.server.on("GET", "/v1/version", *c.kestrune);
        std::optional<hosting::Command> command;
        if (c.body) command = hosting::Command{dir.script("runner", *c.body), {"--version", "--json"}, {}};
        auto [tx, rx] = engine::make_channel<hosting::News>();
        boost::asio::io_context io;
        boost::asio::co_spawn(io,
                              hosting::check_version(command, velmor_sdk::Client(office.server.url(), "person"), tx),
                              boost::asio::detached);
        { auto drop = std::move(tx); }
        // Nothing has run until this call. It returns as soon as the coroutine has finished, so
        // the 20s are an upper bound and not a pause.
        io.run_for(20s);
        // Taken without waiting: the coroutine ran on this thread, so its report is already in the
        // channel.
        auto news = rx.try_take();
        ASSERT_TRUE(news) << c.name;
        auto* versions = std::get_if<hosting::News::Versions>(&news->what);
        ASSERT_TRUE(versions) << c.name;
        EXPECT_EQ(versions->runner, c.runner) << c.name;
        EXPECT_EQ(versions->kestrune, c.answer) << c.name;
        EXPECT_FALSE(rx.try_take()) << c.name << ": one report";
    }
}

// Requests the worker answers without a runner program, without a record or before the Kestrune
// is up.
TEST(HostingWorker, RequestsWithoutAProgramARecordOrAKestrune) {
    {
        Worker w;
        w.setup.program.reset();
        w.start();
        w.ask(Ask::Start{1});
        auto failed = w.slots_until(in_state<SlotState::Failed>(1));
        ASSERT_TRUE(failed);
        EXPECT_EQ(std::get<SlotState::Failed>(slot(*failed, 1)->state.what).text, hosting::no_program_text);
        EXPECT_EQ(slot(*failed, 1)->name, "Test Box") << "the name it would have had";
        // Neither the look at the list nor the registration may happen, so the two counts are
        // added up and the sum must be zero.
        EXPECT_EQ(w.office.count("GET", "/v1/runners") + w.office.count("POST", "/v1/runners"), 0u)
            << "no request reaches the kestrune";
        std::optional<hosting::News::Versions> versions;
        w.slots_until([&](const auto&) {
            for (const auto& n : w.seen)
                if (auto* v = std::get_if<hosting::News::Versions>(&n.what)) versions = *v;
            return versions.has_value();
        });
        ASSERT_TRUE(versions);
        // Each side is checked apart: without a program the runner's version is missing, yet the
        // Kestrune's is still fetched.
        EXPECT_FALSE(versions->runner);
        EXPECT_TRUE(versions->kestrune);
    }
    {
        // A slot on disk whose file goes away: its edits fail with the not-found error, its Stop
        // still reports, and a Stop for a slot that does not exist reports too.
        Worker w;
        w.setup.program = w.stand_in("quiet", "exec cat >/dev/null");
        std::filesystem::create_directories(w.hosted());
        write_slot(w.settings(1), "6f1c2d3e-0000-4000-8000-000000000001", "One");
        w.start();
        ASSERT_TRUE(w.slots_until(in_state<SlotState::Running>(1)));
        // The runner goes on, as the file is taken away under it without the worker being told.
        std::filesystem::remove(w.settings(1));
        w.ask(Ask::Set{"harness", "codex", 1});
        auto failed = w.failure();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->why, "No such file or directory");
        EXPECT_STREQ(failed->what.c_str(), hosting::phrase_setting);
        EXPECT_FALSE(std::filesystem::exists(w.settings(1))) << "nothing is made from the defaults";

        // Let the fixture's own refreshes be answered first, so that only the Stop is left to tell.
        std::this_thread::sleep_for(300ms);
        while (w.handle->take()) {}
        // From here the handle is read directly. A wait through the fixture could be met by a
        // refresh of its own and would not show that the Stop was answered.
        w.ask(Ask::Stop{7});
        auto deadline = std::chrono::steady_clock::now() + 15s;
        bool told = false;
        while (!told && std::chrono::steady_clock::now() < deadline) {
            while (auto n = w.handle->take()) {
                auto* slots = std::get_if<hosting::News::Slots>(&n->what);
                // The one slot is still slot 1, which stays listed although its file is gone. Slot
                // 7 must not appear.
                told = told || (slots && slots->slots.size() == 1);
            }
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_TRUE(told) << "a Stop for a slot without a record still looks and tells";
    }
    {
        // The kestrune is down at first: nothing is said until it answers; a request sent
        // meanwhile is answered after the first report.
        Worker w;
        w.office.server.script("GET", "/v1/me",
                               {velmor_test::Reply::json(503, R"({"error":"starting"})"),
                                velmor_test::Reply::json(503, R"({"error":"starting"})"),
                                velmor_test::Reply::json(200, R"({"org_slug":"acme-corp"})")});
        w.start();
        w.handle->ask({hosting::Ask::Refresh{}});
        std::vector<hosting::News> got;
        auto deadline = std::chrono::steady_clock::now() + 15s;
        std::size_t slots_seen = 0;
        while (slots_seen < 2 && std::chrono::steady_clock::now() < deadline) {
            while (auto n = w.handle->take()) {
                // Adds 1 for a slot report and 0 for other news. It has to come before the next
                // line, which moves the news away.
                slots_seen += std::holds_alternative<hosting::News::Slots>(n->what);
                got.push_back(std::move(*n));
            }
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(slots_seen, 2u) << "the start's report, then the answer to the request";
        EXPECT_GE(w.office.count("GET", "/v1/me"), 3u);
        for (const auto& n : got) EXPECT_FALSE(std::holds_alternative<hosting::News::Failed>(n.what));
    }
}

// A settings folder whose name is not UTF-8: the runner gets the very bytes of its settings file
// (what it makes of them is its own affair).
TEST(HostingWorker, SettingsPathsGoToTheRunnerAsTheyAre) {
    Worker w;
    // The byte 0xff occurs nowhere in valid UTF-8, so any conversion on the way would change it or
    // fail. The escape ends by itself before the `t`, which is no hexadecimal digit.
    w.setup.dir = w.home.path() / "set\xfftings";
    ::setenv("VELMOR_HOME", w.setup.dir.c_str(), 1);
    w.start();
    w.ask(Ask::Start{1});
    auto deadline = std::chrono::steady_clock::now() + 15s;
    std::string argv;
    // The slot's state does not matter here, so the log is read again and again until the login
    // has written its arguments.
    while (argv.find("--config") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        argv = read_file(w.log("argv"));
    }
    auto raw = w.settings(1).string();
    // The log holds one argument to a line. With the line feeds on both sides the whole argument
    // must match, not just a part of a longer path.
    EXPECT_NE(argv.find("--config\n" + raw + "\n"), std::string::npos) << "the login names the raw path";
    // These three bytes are the UTF-8 form of U+FFFD, the character that converters put in place
    // of what they cannot read.
    EXPECT_EQ(argv.find("\xef\xbf\xbd"), std::string::npos) << "nothing is re-encoded";
    (void)w.failure(); // the login ends before the folder goes
}

// Registrations the Kestrune ends: nothing is taken back when no runner was made.
TEST(HostingWorker, RegistrationFailuresAsATable) {
    using velmor_test::Reply;
    struct Case {
        std::string name;
        // Answers that replace the office's own: `list` for the GET that looks for existing
        // runners, `made` for the POST that registers one. Where none is given, the office answers
        // as usual.
        std::optional<Reply> list, made;
        std::string why;
    };
    const std::string id = "6f1c2d3e-0000-4000-8000-000000000001";
    std::vector<Case> cases{
        {"list refused", Reply::json(500, R"({"error":"boom"})"), std::nullopt,
         velmor_sdk::Error::status(500, "boom").message()},
        {"list silent", Reply::json(200, R"({"runners":[]})").after(60s), std::nullopt, hosting::no_answer_text},
        {"made refused", std::nullopt, Reply::json(409, R"({"error":"taken"})"),
         velmor_sdk::Error::status(409, "taken").message()},
        {"no token", std::nullopt, Reply::json(200, R"({"id":")" + id + R"("})"),
         "the kestrune's answer had no runner in it"},
        {"id a number", std::nullopt, Reply::json(200, R"({"id":5,"token":"rt-x"})"),
         "the kestrune's answer had no runner in it"},
    };
    // Not const, because the answers are moved out of the table; each case is used once.
    for (auto& c : cases) {
        Worker w;
        if (c.list) w.office.server.on("GET", "/v1/runners", std::move(*c.list));
        if (c.made) w.office.server.on("POST", "/v1/runners", std::move(*c.made));
        w.start();
        w.ask(Ask::Start{1});
        auto failed = w.failure();
        ASSERT_TRUE(failed) << c.name;
        EXPECT_EQ(failed->why, c.why) << c.name;
        EXPECT_STREQ(failed->what.c_str(), hosting::phrase_host) << c.name;
        EXPECT_TRUE(w.slots_until([](const auto& slots) { return slots.empty(); })) << c.name;
        EXPECT_EQ(w.office.removals(), 0u) << c.name << ": nothing to take back";
        // The list is asked for first, and its failure ends the set-up before anything is
        // registered, so those cases send no POST. The others get past the list and send exactly
        // one, without a second try.
        EXPECT_EQ(w.office.count("POST", "/v1/runners"), c.list ? 0u : 1u) << c.name;
        EXPECT_EQ(w.office.streams(), 0u) << c.name;
    }
}

} // namespace
