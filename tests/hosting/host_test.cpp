// The worker's state and its procedures, driven directly: the runner command and its
// environment, events applied to slot records, files noticed on a tick, settings edits.
#include "fixture.hpp"

#include <boost/asio/io_context.hpp>
#include <velmor_sdk/settings.hpp>

#include "hosting/host.hpp"

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace hosting = velmor_client::hosting;
using namespace std::chrono_literals;
using hosting::SlotState;
using hosting_test::TempDir;

namespace {

// One Host on a fresh runtime, its reports kept for the test.
struct Fixture {
    // Members are destroyed in reverse order, so the folder is removed only after the host, the
    // channels and the io_context are gone.
    TempDir dir;
    asio::io_context io;
    std::pair<engine::Sender<hosting::News>, engine::Receiver<hosting::News>> news_pair =
        engine::make_channel<hosting::News>();
    // No test in this file reads the events receiver; events are handed straight to happened()
    // instead.
    std::pair<engine::Sender<hosting::Event>, engine::Receiver<hosting::Event>> events_pair =
        engine::make_channel<hosting::Event>();
    engine::Receiver<hosting::News>& news = news_pair.second;
    // Optional because the Host can be built only in the constructor body, once its Setup has been
    // filled in.
    std::optional<hosting::Host> host;

    Fixture() {
        hosting::Setup setup;
        setup.dir = dir.path() / "settings";
        setup.program = "/bin/true";
        setup.login_shell = false;
        // The values are given by position. No test here runs `io`, so work handed to its executor
        // stays pending and the checks see only what the direct calls did.
        host.emplace(hosting::Host{velmor_sdk::Client("http://127.0.0.1:9", "person"),
                                   std::move(setup),
                                   dir.path() / "hosted",
                                   "acme",
                                   {},
                                   events_pair.first,
                                   news_pair.first,
                                   {},
                                   io.get_executor()});
        fs::create_directories(host->folder);
    }

    // Takes what is waiting and returns without blocking. A second call holds only what was sent
    // since the first, so tests also use it to discard earlier reports.
    std::vector<hosting::News> reports() {
        std::vector<hosting::News> out;
        while (auto n = news.try_take()) out.push_back(std::move(*n));
        return out;
    }

    // A slot record as one read from disk, not supervised.
    fs::path put(std::uint32_t n, const std::string& name) {
        auto path = host->settings_path(n);
        velmor_sdk::settings::Settings record;
        record.url = "http://127.0.0.1:9";
        record.runner = "6f1c2d3e-0000-4000-8000-000000000001";
        record.name = name;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns a path.
        EXPECT_TRUE(record.save(path).has_value());
        hosting::Slot slot;
        slot.view = *hosting::load_slot(n, path);
        // The time on disk is noted as already seen, so look() finds no change until a test alters
        // the file.
        slot.modified = fs::last_write_time(path);
        // A second put() with the same number replaces the whole slot, its state included.
        host->slots[n] = std::move(slot);
        return path;
    }
};

// Splits each entry at its first "=", so a value may hold more of them. Entries are applied in
// order and a later one overwrites an earlier: "EDITOR=vi" then "EDITOR=nano" leaves "nano".
std::map<std::string, std::optional<std::string>> final_env(const hosting::Command& command) {
    std::map<std::string, std::optional<std::string>> out;
    for (const auto& entry : hosting::child_environment(command)) {
        auto eq = entry.find('=');
        out[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return out;
}

// The tokens are planted in several places: both in this process's environment, both in the login
// shell's, and the runner's once more in the setup's extra variables. The checks then look at the
// merged result.
TEST(HostingHost, RunnerCommandAndItsEnvironment) {
    ::setenv("VELMOR_TOKEN", "person-token", 1);
    ::setenv("VELMOR_RUNNER_TOKEN", "runner-token", 1);
    Fixture f;
    f.host->login_env = {{"PATH", "/shell/bin"},         {"EDITOR", "vi"},       {"EDITOR", "nano"},
                         {"VELMOR_HOME", "/from/shell"}, {"VELMOR_TOKEN", "t1"}, {"VELMOR_RUNNER_TOKEN", "t2"}};
    f.host->setup.env = {{"EXTRA", "1"}, {"VELMOR_RUNNER_TOKEN", "t3"}};
    auto command = f.host->command({"run", "--config", "/x/acme.json", "--parent-pipe"});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, "/bin/true");
    EXPECT_EQ(command->args, (std::vector<std::string>{"run", "--config", "/x/acme.json", "--parent-pipe"}));
    auto env = final_env(*command);
    // The login shell's PATH must win over the one this process was started with.
    EXPECT_EQ(env["PATH"], "/shell/bin");
    EXPECT_EQ(env["EDITOR"], "nano") << "of two pairs with one name the later wins";
    EXPECT_EQ(env["VELMOR_HOME"], f.host->setup.dir.string()) << "the settings folder replaces the shell's";
    EXPECT_EQ(env["EXTRA"], "1");
    // count() and not [], since [] would insert the missing name and the check would then find it.
    EXPECT_EQ(env.count("VELMOR_TOKEN"), 0u) << "no token reaches a runner child, from whatever source";
    EXPECT_EQ(env.count("VELMOR_RUNNER_TOKEN"), 0u);
    ::unsetenv("VELMOR_TOKEN");
    ::unsetenv("VELMOR_RUNNER_TOKEN");

    f.host->setup.program.reset();
    EXPECT_FALSE(f.host->command({"--version", "--json"})) << "no runner program, no command";
}

// The rows expect different answers within one process, so program() must read VELMOR_RUNNER
// afresh at each call. Only the path of an existing file is taken; an empty value, a folder and a
// missing path give nothing.
TEST(HostingHost, RunnerProgramIsFoundOnce) {
    TempDir dir;
    auto file = dir.script("my-runner", "exit 0");
    struct Case {
        std::string env;
        std::optional<fs::path> program;
    };
    // Nothing named "runner" lies beside the test program, so a fall-through finds none.
    for (const auto& c : std::vector<Case>{{file.string(), file},
                                           {"", std::nullopt},
                                           {dir.path().string(), std::nullopt},
                                           {(dir.path() / "missing").string(), std::nullopt}}) {
        ::setenv("VELMOR_RUNNER", c.env.c_str(), 1);
        EXPECT_EQ(hosting::program(), c.program) << c.env;
    }
    ::unsetenv("VELMOR_RUNNER");
}

TEST(HostingHost, ThisApplicationsSetupAndWaits) {
    TempDir dir;
    ::setenv("VELMOR_HOME", dir.path().c_str(), 1);
    auto file = dir.script("runner", "exit 0");
    ::setenv("VELMOR_RUNNER", file.c_str(), 1);
    // Both variables must be set before this call. VELMOR_RUNNER is unset right after it, so the
    // checks below read what the call stored.
    auto setup = hosting::Setup::of_this_app();
    ::unsetenv("VELMOR_RUNNER");
    EXPECT_EQ(setup.dir, dir.path());
    EXPECT_EQ(setup.program, file);
    EXPECT_TRUE(setup.env.empty());
    EXPECT_EQ(setup.restart, 1s);
    EXPECT_TRUE(setup.login_shell);
    // These are the waits used when nobody overrides them; a changed default has to be changed
    // here too.
    const hosting::Times& t = setup.times;
    EXPECT_EQ(t.tick, 2s);
    EXPECT_EQ(t.me_retry, 5s);
    EXPECT_EQ(t.limit, 30s);
    EXPECT_EQ(t.grace, 10s);
    EXPECT_EQ(t.long_run, 60s);
    EXPECT_EQ(t.pause_cap, 60s);
    EXPECT_EQ(t.capture, 8s);
}

TEST(HostingHost, EventsChangeSlots) {
    Fixture f;
    f.put(1, "One");
    f.reports();

    // A state for a slot stopped meanwhile is dropped, but the slots are still told.
    f.host->happened({hosting::Event::State{1, SlotState{SlotState::Running{}}}});
    auto told = f.reports();
    ASSERT_EQ(told.size(), 1u);
    // A reference into `told`, which is why the reports are kept in a named variable and not read
    // from a temporary.
    auto& slots = std::get<hosting::News::Slots>(told[0].what).slots;
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_TRUE(slots[0].state.is<SlotState::Stopped>());

    // Without a record: nothing changes and nothing is sent.
    f.host->happened({hosting::Event::State{7, SlotState{SlotState::Running{}}}});
    f.host->happened({hosting::Event::Said{7, "lost"}});
    EXPECT_TRUE(f.reports().empty());
    // count() is needed here as well: slots[7] would create the very record that must not exist.
    EXPECT_EQ(f.host->slots.count(7), 0u);

    // Lines are kept, the latest twelve, and reach the application with the next report only.
    for (int n = 1; n <= 13; ++n) f.host->happened({hosting::Event::Said{1, "line " + std::to_string(n)}});
    EXPECT_TRUE(f.reports().empty());
    f.host->tell();
    auto latest = f.reports();
    ASSERT_EQ(latest.size(), 1u);
    const auto& view = std::get<hosting::News::Slots>(latest[0].what).slots.at(0);
    ASSERT_EQ(view.said.size(), 12u);
    EXPECT_EQ(view.said.front(), "line 2");
    EXPECT_EQ(view.said.back(), "line 13");
    // The lines are joined to the view only in the copy that is sent.
    EXPECT_TRUE(f.host->slots[1].view.said.empty()) << "the record's own view keeps no lines";
}

TEST(HostingHost, LookNoticesChangedFiles) {
    Fixture f;
    auto path = f.put(1, "One");
    // A state other than the default, so that the check after the re-read can tell a kept state
    // from a fresh one.
    f.host->slots[1].view.state = SlotState{SlotState::Waiting{2, hosting::Clock::now()}};
    EXPECT_FALSE(f.host->look(1)) << "unchanged";
    EXPECT_FALSE(f.host->look(5)) << "no record";

    // Touched, same content: a change all the same, and the slot keeps its state.
    fs::last_write_time(path, *f.host->slots[1].modified + 1s);
    // The time is set by hand because two quick writes could carry the same time. Taking T as the
    // time put() noted, the file now says T+1s, and look() notes that, so the next call finds
    // nothing new.
    EXPECT_TRUE(f.host->look(1));
    EXPECT_TRUE(f.host->slots[1].view.state.is<SlotState::Waiting>());
    EXPECT_FALSE(f.host->look(1));

    // A broken file is read once, then not again until it changes.
    std::ofstream(path) << "{ not settings";
    // Counted from the noted T+1s, this gives T+3s, a time certain to differ whatever the write
    // itself left.
    fs::last_write_time(path, *f.host->slots[1].modified + 2s);
    // False although the time changed: the content cannot be read, so the view keeps the name
    // "One".
    EXPECT_FALSE(f.host->look(1));
    EXPECT_EQ(f.host->slots[1].view.name, "One");
    EXPECT_FALSE(f.host->look(1));

    // A file that disappears leaves the last view; one without a runner shows none.
    fs::remove(path);
    EXPECT_FALSE(f.host->look(1));
    EXPECT_EQ(f.host->slots[1].view.name, "One");
    velmor_sdk::settings::Settings bare;
    bare.name = "Bare";
    ASSERT_TRUE(bare.save(path).has_value());
    // The new file is written only moments after T, well before the T+3s set above, and must still
    // count as changed. A test for a later time than that one would miss it.
    EXPECT_TRUE(f.host->look(1));
    EXPECT_EQ(f.host->slots[1].view.name, "Bare");
    EXPECT_FALSE(f.host->slots[1].view.runner);
}

TEST(HostingHost, SettingsEditsOfAMissingFileFail) {
    Fixture f;
    auto path = f.put(1, "One");
    fs::remove(path);
    // The value is acceptable, so the error can come only from the missing file, and it carries
    // the system's own text.
    auto set = hosting::set_slot_setting(path, "harness", "codex");
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), "No such file or directory");
    auto folder = hosting::set_slot_folder(path, "0a1b2c3d-0000-4000-8000-000000000001", "scout", "/tmp/x");
    EXPECT_FALSE(folder);
    // An edit that started from default settings would write a record that has lost its runner.
    EXPECT_FALSE(fs::exists(path)) << "nothing is made from the defaults";

    f.put(1, "One");
    // The word must match exactly; a capital letter is enough to be refused.
    auto refused = hosting::set_slot_setting(path, "sandbox", "On");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "`On` is neither on nor off");
    // put() never sets `sandbox`, so true is the default and shows that nothing was written.
    EXPECT_TRUE(velmor_sdk::settings::Settings::load(path)->sandbox) << "a refused edit leaves the file";
}

} // namespace
