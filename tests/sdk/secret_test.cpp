// Token places: the JSON form, the owner-only files, the private writer under SIGKILL, and the
// Secret Service for real inside a private D-Bus session with its own keyring daemon.
#include "child.hpp"
#include "files.hpp"
#include "label.hpp"
#include "temp_home.hpp"

#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/strict_json.hpp>

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using velmor_sdk::IoError;
using velmor_sdk::secret::Kept;

using velmor_sdk_test::mode_of;
using velmor_sdk_test::read_file;
using velmor_sdk_test::write_file;

namespace {

// The order of directory_iterator is unspecified, so the names are sorted and a caller can compare
// the result with a literal list. Subfolders are listed by name but not entered, and a missing
// folder throws.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- JSON form ----------------------------------------------------------------------------------

TEST(KeptJson, WritesTheTagFirstThenTheField) {
    // The dumps are compared as exact text, so key order is part of what is tested: the tag `in`
    // has to come before the field.
    EXPECT_EQ(Kept::keychain("person").to_json()->dump(), R"({"in":"keychain","item":"person"})");
    EXPECT_EQ(Kept::file("/a/b.token").to_json()->dump(), R"({"in":"file","path":"/a/b.token"})");
    EXPECT_EQ(Kept::env().to_json()->dump(), R"({"in":"env"})");
    // The byte 0xfe never occurs in UTF-8, so this path has no JSON string form. to_json has to
    // hand back an error instead of altering the path.
    auto bad = Kept::file(std::string("/a/\xfe.token")).to_json();
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "path contains invalid UTF-8 characters");
    // Round trip of the three kinds: what to_json writes, from_json has to read back as an equal
    // value.
    for (const Kept& k : {Kept::keychain("x"), Kept::file("/p"), Kept::env()})
        EXPECT_EQ(Kept::from_json(engine::Json::parse(k.to_json()->dump()).value()).value(), k);
}

// One table row. A row either expects a value in `kept` and passes nullptr as `fault`, or leaves
// `kept` empty and gives the fault text. The test touches `fault` only in the second case, so the
// null pointer is never searched for.
struct Reading {
    const char* text;
    std::optional<Kept> kept; // none: refused with `fault`
    // Only the start of the expected message; whatever follows it is not compared.
    const char* fault;
};

// gtest finds this overload by argument-dependent lookup. Without it the raw bytes of the struct
// would be printed, pointer values included, and the row names would be neither readable nor
// stable.
void PrintTo(const Reading& r, std::ostream* out) { *out << sdk_test::label(r.text); }

class KeptReading : public testing::TestWithParam<Reading> {};

// Each row goes through both readers, which have to accept the same values and refuse with the
// same opening words. The strict parser itself must accept each text, so a refusal in the table
// comes from reading the Kept and not from JSON syntax.
TEST_P(KeptReading, FromParsedAndFromStrictJsonAgree) {
    const Reading& r = GetParam();
    auto loose = Kept::from_json(engine::Json::parse(r.text).value());
    auto strict_value = velmor_sdk::strict::parse(r.text);
    ASSERT_TRUE(strict_value);
    auto strict = Kept::read(*strict_value);
    if (r.kept) {
        ASSERT_TRUE(loose) << loose.error();
        ASSERT_TRUE(strict) << strict.error();
        EXPECT_EQ(*loose, *r.kept);
        EXPECT_EQ(*strict, *r.kept);
    } else {
        ASSERT_FALSE(loose);
        ASSERT_FALSE(strict);
        // rfind with position 0 can match only at the very start, so a result of 0 means "starts
        // with". The row ending in `invalid type: ` uses this to leave the rest of the wording
        // open.
        EXPECT_EQ(loose.error().rfind(r.fault, 0), 0u) << loose.error();
        EXPECT_EQ(strict.error().rfind(r.fault, 0), 0u) << strict.error();
    }
}

// The accepted rows show that key order does not matter and that unneeded keys are ignored, even a
// `path` beside `env`. The tag is case-sensitive. In the row with control characters the raw
// string holds JSON escapes: parsing turns them into a real line feed and a 0x01 byte, and the
// message has to show them escaped again.
INSTANTIATE_TEST_SUITE_P(
    Table, KeptReading,
    testing::Values(Reading{R"({"item":"person","why":1,"in":"keychain"})", Kept::keychain("person"), nullptr},
                    Reading{R"({"in":"file","path":"/t/p.token"})", Kept::file("/t/p.token"), nullptr},
                    Reading{R"({"in":"env","path":"/ignored"})", Kept::env(), nullptr},
                    Reading{R"({"item":"person"})", std::nullopt, "missing field `in`"},
                    Reading{R"({"in":"Keychain","item":"x"})", std::nullopt,
                            "unknown variant `Keychain`, expected one of `keychain`, `file`, `env`"},
                    // Whatever the tag holds, the error stays on one line.
                    Reading{R"({"in":"keychai\n\u0001","item":"x"})", std::nullopt,
                            "unknown variant `keychai\\n\\u0001`, expected one of `keychain`, `file`, `env`"},
                    Reading{R"({"in":"file"})", std::nullopt, "missing field `path`"},
                    Reading{R"({"in":"keychain","item":3})", std::nullopt, "invalid type: "}));

// ---- Places and files ---------------------------------------------------------------------------

TEST(TokenPlace, OnlyTheExactWordFileChoosesAFile) {
    sdk_test::TempHome home;
    fs::path folder = home.settings();
    // Nothing in this test has set VELMOR_TOKEN_STORE yet, so this expectation relies on TempHome
    // having chosen the file store.
    EXPECT_EQ(velmor_sdk::secret::place("person", folder), Kept::file(folder / "person.token"));
    // Near misses: different case, a leading space, another word, and no value. None of them may
    // be taken for `file`; each one falls back to the keychain.
    for (std::optional<std::string> other : {std::optional<std::string>("FILE"), std::optional<std::string>(" file"),
                                             std::optional<std::string>("keychain"), std::optional<std::string>()}) {
        home.env.set("VELMOR_TOKEN_STORE", other);
        EXPECT_EQ(velmor_sdk::secret::place("person", folder), Kept::keychain("person")) << other.value_or("unset");
    }
    EXPECT_FALSE(fs::exists(folder)); // nothing is created
}

TEST(TokenFile, SavesOwnerOnlyAndLoadsTrimmed) {
    sdk_test::TempHome home;
    Kept kept = velmor_sdk::secret::place("person", home.settings());
    // A file that does not exist is a successful load with no token, not an error, so callers can
    // tell "not signed in" from "could not read".
    EXPECT_EQ(kept.load().value(), std::nullopt);
    ASSERT_TRUE(kept.save("tok-1\n"));
    fs::path file = home.settings() / "person.token";
    EXPECT_EQ(read_file(file), "tok-1\n"); // bytes unchanged
    EXPECT_EQ(mode_of(file), 0600u);
    // The token being the only name in the folder also shows that the save left no temporary file.
    EXPECT_EQ(names_in(home.settings()), std::vector<std::string>{"person.token"});
    EXPECT_EQ(kept.load().value(), "tok-1");

    // Written past save() to get a file of nothing but white space. Trimming leaves an empty text,
    // which counts as no token.
    write_file(file, " \n\t \n");
    EXPECT_EQ(kept.load().value(), std::nullopt);

    ASSERT_TRUE(kept.forget());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(kept.forget()); // twice is fine
}

TEST(TokenFile, ReadFailuresAreReportedAndEnvKeepsNothing) {
    sdk_test::TempHome home;
    // A folder under the token's name exists but cannot be read as a file. That has to be an
    // error, unlike the missing file, which loads as no token.
    fs::create_directories(home.settings() / "folder.token");
    auto folder = Kept::file(home.settings() / "folder.token").load();
    ASSERT_FALSE(folder);
    write_file(home.settings() / "bytes.token", "\xff\xfe");
    EXPECT_FALSE(Kept::file(home.settings() / "bytes.token").load());

    // The env place loads nothing and refuses to save, yet forgetting succeeds because there is
    // nothing to remove.
    EXPECT_EQ(Kept::env().load().value(), std::nullopt);
    auto saved = Kept::env().save("tok");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "a token given in a variable is kept nowhere");
    EXPECT_TRUE(Kept::env().forget());
}

TEST(TokenFile, ForgetRemovesOnlyTokenFilesInTheSettingsFolder) {
    sdk_test::TempHome home;
    write_file(home.root() / "precious.txt", "keep me");
    write_file(home.root() / "outside.token", "keep me too");
    write_file(home.settings() / "notes.json", "{}");
    // Each path breaks the rule in its own way: wrong ending and wrong folder, right ending but
    // outside, inside but wrong ending. The last one begins with the settings folder as text and
    // leaves it through `..`, so a plain prefix comparison would let it through.
    for (const fs::path& victim : {home.root() / "precious.txt", home.root() / "outside.token",
                                   home.settings() / "notes.json", home.settings() / ".." / "outside.token"}) {
        auto forgotten = Kept::file(victim).forget();
        EXPECT_FALSE(forgotten) << victim;
        EXPECT_TRUE(fs::exists(victim)) << victim;
    }
    // A subfolder still counts as inside the settings folder.
    write_file(home.settings() / "hosted" / "slot.token", "t");
    EXPECT_TRUE(Kept::file(home.settings() / "hosted" / "slot.token").forget());
    EXPECT_FALSE(fs::exists(home.settings() / "hosted" / "slot.token"));
}

// ---- The private writer -------------------------------------------------------------------------

TEST(WritePrivate, CreatesFoldersReplacesAnyModeAndLeavesNoTemporaryFile) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "new" / "deeper" / "sign-in.json";
    ASSERT_TRUE(velmor_sdk::secret::write_private(file, "one"));
    EXPECT_EQ(read_file(file), "one");
    ::chmod(file.c_str(), 0644);
    // A stale temporary file of an earlier write is no obstacle.
    write_file(file.parent_path() / ("sign-in.tmp" + std::to_string(::getpid())), "stale");
    // The target was just set to 0644, and the write has to bring it back to 0600, as checked
    // below, instead of keeping the mode it found.
    ASSERT_TRUE(velmor_sdk::secret::write_private(file, std::string(100000, 'x')));
    EXPECT_EQ(read_file(file), std::string(100000, 'x'));
    EXPECT_EQ(mode_of(file), 0600u);
    // Empty text is valid content: the target becomes an empty file and is not removed.
    ASSERT_TRUE(velmor_sdk::secret::write_private(file, ""));
    EXPECT_EQ(read_file(file), "");
    auto names = names_in(file.parent_path());
    // The stale file planted above is left out of the count by name, so the test accepts it
    // whether it was cleared or not. Any other name containing `.tmp` fails.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) {
                                return n.find(".tmp") != n.npos && n != "sign-in.tmp" + std::to_string(::getpid());
                            }),
              0);
}

// Both targets have the stem `person` and are written from one process, so a temporary name built
// from stem and process id alone would be the same for both. One thread could then rename the
// other's bytes into place, which the two letters would reveal.
TEST(WritePrivate, TargetsThatShareAStemDoNotShareATemporaryFile) {
    sdk_test::TempHome home;
    fs::path a = home.root() / "person.json", b = home.root() / "person.token";
    // ASSERT_TRUE returns from the lambda only, so a failed write ends this thread's loop and both
    // joins still run.
    std::thread one([&] {
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(velmor_sdk::secret::write_private(a, std::string(4096, 'a')));
    });
    std::thread two([&] {
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(velmor_sdk::secret::write_private(b, std::string(4096, 'b')));
    });
    one.join();
    two.join();
    EXPECT_EQ(read_file(a), std::string(4096, 'a'));
    EXPECT_EQ(read_file(b), std::string(4096, 'b'));
}

TEST(WritePrivate, FailuresComeBackAndKeepTheOldTarget) {
    sdk_test::TempHome home;
    // A regular file stands where the parent folder is needed, so creating the folder fails and
    // the failure has to come back as a result.
    write_file(home.root() / "blocker", "a file where a folder should be");
    auto nested = velmor_sdk::secret::write_private(home.root() / "blocker" / "x.json", "x");
    EXPECT_FALSE(nested);
    fs::path file = home.root() / "ro" / "x.json";
    ASSERT_TRUE(velmor_sdk::secret::write_private(file, "old"));
    ::chmod(file.parent_path().c_str(), 0500);
    // With mode 0500 no entry can be created in the folder, though the old file itself is still
    // writable. The result is only stored here, and the mode is restored before the first
    // assertion, because an ASSERT that returns early would leave the folder read-only.
    auto refused = velmor_sdk::secret::write_private(file, "new");
    ::chmod(file.parent_path().c_str(), 0700);
    // Root is not held back by permission bits, so the refusal is demanded only of other users. If
    // root's write succeeds, the check of the old content is skipped too.
    if (::geteuid() != 0) {
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind, IoError::Kind::PermissionDenied);
    }
    if (!refused) {
        EXPECT_EQ(read_file(file), "old");
    }
}

TEST(WritePrivate, KilledWritersNeverLeaveATornOrEmptyTarget) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "slot.json";
    constexpr std::size_t size = 256 * 1024;
    // The target starts out complete, so a writer killed before its first rename still leaves a
    // file of the full size.
    ASSERT_TRUE(velmor_sdk::secret::write_private(file, std::string(size, 'a')));
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 25; ++round) {
        sdk_test::Child writer({VELMOR_SDK_HELPER, "write", file.string(), std::to_string(size)});
        ASSERT_TRUE(writer.started());
        // The helper prints this line once its buffers are ready and just before its first write,
        // so the random delay of 0 to 19999 microseconds falls into the writing and not into
        // process start.
        ASSERT_EQ(writer.line(std::chrono::seconds(20)), "writing");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        writer.kill(SIGKILL);
        int status = writer.wait();
        // The helper loops until a write fails, so an exit without a signal means that a write was
        // refused.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;
        std::string content = read_file(file);
        ASSERT_EQ(content.size(), size) << "round " << round;
        // One whole letter or the other is right, a mixture is not. The comparison sits inside
        // ASSERT_TRUE so that a failure does not print two texts of 256 KiB.
        ASSERT_TRUE(content == std::string(size, 'a') || content == std::string(size, 'b')) << "round " << round;
        ASSERT_EQ(mode_of(file), 0600u);
    }
}

// A writer killed between writing its temporary file and the rename leaves that file behind,
// owner-only but holding the token. The next write of the target clears it, and so does
// forgetting the token; the temporary file of a writer that is still alive stays.
TEST(WritePrivate, TemporaryFilesOfKilledWritersGoWithTheNextWriteOrTheForgetting) {
    // One way of clearing leftovers: `then` acts on the target, and `target_left` tells whether
    // the target itself should still exist afterwards.
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> then;
        bool target_left;
    };
    // An ASSERT inside these lambdas leaves only the lambda, so the listing at the end of the loop
    // is still compared.
    const std::vector<Case> cases{
        {"the next write", [](const fs::path& f) { ASSERT_TRUE(velmor_sdk::secret::write_private(f, "new")); }, true},
        {"forgetting", [](const fs::path& f) { ASSERT_TRUE(Kept::file(f).forget()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdk_test::TempHome home;
        // The token has to lie in the settings folder and end in `.token`, or the forgetting case
        // would be refused.
        const fs::path file = home.settings() / "person.token";
        ASSERT_TRUE(velmor_sdk::secret::write_private(file, "old"));
        auto left_behind = [&] {
            auto names = names_in(file.parent_path());
            return std::count_if(names.begin(), names.end(), [](const std::string& n) { return n != "person.token"; });
        };
        std::mt19937 random(std::random_device{}());
        // Where the kill lands is chance, so up to 200 writers are tried. The loop must stop at
        // the first leftover, because another writer's first write would clear it again.
        for (int round = 0; round < 200 && left_behind() == 0; ++round) {
            sdk_test::Child writer({VELMOR_SDK_HELPER, "write", file.string(), std::to_string(256 * 1024)});
            ASSERT_TRUE(writer.started());
            ASSERT_EQ(writer.line(std::chrono::seconds(20)), "writing");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
            writer.kill(SIGKILL);
            // Waiting reaps the child. Until then its process id still exists, and its temporary
            // file could pass for that of a live writer.
            writer.wait();
        }
        ASSERT_GT(left_behind(), 0) << "no writer was killed before its rename";
        // Our parent is alive, so this one's writer may still rename it.
        const std::string live = "person.tmp" + std::to_string(::getppid()) + "-0";
        write_file(file.parent_path() / live, "a writer at work");
        c.then(file);
        std::vector<std::string> left{live};
        if (c.target_left) left.push_back("person.token");
        // names_in returns sorted names, so the expected list has to be sorted as well.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(names_in(file.parent_path()), left);
    }
}

// ---- The Secret Service -------------------------------------------------------------------------

bool on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` together with `end + 1` handles the last entry, which has no colon after it. For
    // "/usr/bin:/bin" the pieces are 0 to 8 and 9 to 13; then start becomes 14, past the size of
    // 13, and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (::access((list.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Asks the bus itself whether the name is taken, which does not start the service. A failed call
// or a timeout of 2 seconds counts as "no owner", so the caller can simply ask again.
bool has_owner(GDBusConnection* bus, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return false;
    // The format `b` writes a gboolean, which is an int, so the address of a C++ bool would be too
    // small for it.
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Returns standard output unchanged, trailing line feed included. The exit status is dropped, and
// a command that cannot be started gives an empty text.
std::string run_capture(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, p)) out.append(chunk, n);
        ::pclose(p);
    }
    return out;
}

// Runs inside the session that SecretService.StoresLoadsAndForgetsForReal starts.
TEST(SecretService, DISABLED_InsideSession) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus was started";
    if (!on_path("gnome-keyring-daemon")) GTEST_SKIP() << "gnome-keyring-daemon is not installed";
    // The keyring daemon unlocks (and so creates) the login keyring with the password on stdin.
    sdk_test::Child daemon(
        {"/usr/bin/env", "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"});
    ASSERT_TRUE(daemon.started());
    daemon.write_stdin("test-keyring-password");
    // End of input marks the end of the password.
    daemon.close_stdin();
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    bool up = false;
    // The daemon takes its bus name some time after it starts. 400 tries with pauses of 25 ms give
    // it about 10 seconds, plus the time of the calls.
    for (int i = 0; i < 400 && !up; ++i) {
        up = has_owner(bus, "org.freedesktop.secrets");
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Released before the assertion, which would return early and skip it.
    g_object_unref(bus);
    ASSERT_TRUE(up) << "the keyring daemon never took the Secret Service name";

    Kept kept = Kept::keychain("person");
    EXPECT_EQ(kept.load().value(), std::nullopt);
    auto saved = kept.save("tok-1\n");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(kept.load().value(), "tok-1\n"); // exactly as stored, line feed included
    // Another client of the store finds it by the two attributes.
    if (on_path("secret-tool")) {
        EXPECT_EQ(run_capture("secret-tool lookup service app.velmor.Velmor account person 2>/dev/null"), "tok-1\n");
    }
    // Saving under the same name replaces the value; the load that follows must not find the first
    // token.
    ASSERT_TRUE(kept.save("tok-2"));
    EXPECT_EQ(kept.load().value(), "tok-2");
    EXPECT_EQ(Kept::keychain("other").load().value(), std::nullopt);
    ASSERT_TRUE(kept.forget());
    EXPECT_EQ(kept.load().value(), std::nullopt);
    EXPECT_TRUE(kept.forget()); // a missing item is no failure
    daemon.kill(SIGTERM);
    daemon.wait();
}

TEST(SecretService, StoresLoadsAndForgetsForReal) {
    if (!on_path("dbus-run-session")) GTEST_SKIP() << "dbus-run-session is not installed: no D-Bus session can start";
    sdk_test::TempHome home;
    fs::path runtime = home.root() / "run";
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    // The environment has to be complete before the session starts, since the child inherits it.
    // The keyring's files go into the temporary home, and clearing the display and bus address
    // keeps the test away from the desktop session of whoever runs it.
    home.env.set("XDG_RUNTIME_DIR", runtime.string());
    home.env.set("XDG_DATA_HOME", (home.root() / "data").string());
    home.env.set("DISPLAY", std::nullopt);
    home.env.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // The link leads to the running test program, which is started a second time inside the new
    // session.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    // Both flags are needed: the filter picks the inner test, and the second one lets a DISABLED_
    // test run at all. The filter holds that test's name as text, so a rename has to be made here
    // too.
    sdk_test::Child session({"/usr/bin/env", "dbus-run-session", "--", self,
                             "--gtest_filter=SecretService.DISABLED_InsideSession", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(session.started());
    std::string output = session.rest(std::chrono::seconds(90));
    int status = session.wait();
    // Checked before the exit status, because gtest also exits with 0 when a test was skipped; the
    // inner skip becomes a skip here.
    if (output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << "inside the D-Bus session: " << output;
    // Without a RUN line the inner test never began, which is put down to the machine and skipped.
    // Once it has begun, a bad exit is a failure.
    if (output.find("[ RUN      ]") == std::string::npos)
        GTEST_SKIP() << "no D-Bus session could start here (status " << status << "): " << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(SecretService, AnUnavailableStoreIsAnErrorWithItsOwnText) {
    sdk_test::TempHome home;
    fs::path runtime = home.root() / "run";
    fs::create_directories(runtime);
    home.env.set("XDG_RUNTIME_DIR", runtime.string());
    home.env.set("DISPLAY", std::nullopt);
    // A valid address with no socket behind it makes connecting fail. Leaving the variable unset
    // could let GLib look for a bus elsewhere.
    home.env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (runtime / "no-bus").string());
    auto loaded = Kept::keychain("person").load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind, IoError::Kind::Other);
    EXPECT_FALSE(loaded.error().message.empty());
    auto saved = Kept::keychain("person").save("sekret-token-123");
    ASSERT_FALSE(saved);
    // The error text must not repeat the token. Searching for a fragment also catches a message
    // that quotes only its beginning.
    EXPECT_EQ(saved.error().message.find("sekret"), std::string::npos);
}

} // namespace
