// The settings file: exact layout, strict reading with positioned faults, edits from text, the
// description, the folders, and the lock between threads and processes.
#include "child.hpp"
#include "files.hpp"
#include "label.hpp"
#include "temp_home.hpp"

#include <velmor_sdk/settings.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

namespace fs = std::filesystem;
using velmor_sdk::IoError;
using velmor_sdk::secret::Kept;
using velmor_sdk::settings::Agent;
using velmor_sdk::settings::Settings;

using velmor_sdk_test::mode_of;
using velmor_sdk_test::read_file;
using velmor_sdk_test::write_file;

namespace {

const char* const full_file = R"({
  "url": "https://k.example/base",
  "runner": "0b6f6c1e-8f8a-4a57-9c53-2a2a4c1b9e10",
  "name": "Desk \"one\" \\ two",
  "org": "acme",
  "token": {
    "in": "file",
    "path": "/home/p/.config/app.velmor.Velmor/acme.token"
  },
  "harness": "codex",
  "model": "m/1 über",
  "sandbox": false,
  "tools": true,
  "keep_awake": false,
  "folder": "/srv/agents",
  "agents": {
    "0a000000-0000-4000-8000-000000000001": {
      "handle": "ada",
      "folder": "/srv/agents/ada"
    },
    "1b000000-0000-4000-8000-000000000002": {
      "folder": "/tmp/tab\there\u001f\b\f\n\r"
    }
  }
}
)";

// These keys are written even at their default values; runner, name, org, model and folder appear
// only when set. An empty agents map stays on one line as {}, and the url is written though it is
// empty.
const char* const default_file = R"({
  "url": "",
  "token": {
    "in": "env"
  },
  "harness": "claude",
  "sandbox": true,
  "tools": true,
  "keep_awake": true,
  "agents": {}
}
)";

// Goes round twice: text to Settings to text in memory, then through a file on disk. The checks on
// single fields guard against a parser and a writer that share a mistake and so still agree with
// each other.
TEST(SettingsFile, ReadsAndWritesBackByteForByte) {
    auto read = Settings::parse(full_file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->name, "Desk \"one\" \\ two");
    EXPECT_EQ(read->token, Kept::file("/home/p/.config/app.velmor.Velmor/acme.token"));
    EXPECT_FALSE(read->sandbox);
    EXPECT_EQ(read->agents.at("1b000000-0000-4000-8000-000000000002").folder, "/tmp/tab\there\x1f\b\f\n\r");
    auto text = read->text();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, full_file);

    sdk_test::TempHome home;
    fs::path file = home.root() / "hosted" / "k" / "acme.json";
    // Nothing in this test creates hosted/k, so save has to make the missing parent folders
    // itself.
    ASSERT_TRUE(read->save(file));
    EXPECT_EQ(read_file(file), full_file);
    // Mode 0600 gives read and write to the owner alone; a change to how save writes the file must
    // keep it.
    EXPECT_EQ(mode_of(file), 0600u);
    auto again = Settings::load(file);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(*again, *read);
}

// No key is required at the top level: what is absent takes the value of a default-constructed
// Settings. A new field therefore needs a default, and default_file must change if that field is
// written always.
TEST(SettingsFile, EmptyObjectIsTheDefaultAndWritesOnlyTheAlwaysKeys) {
    auto read = Settings::parse("{}");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Settings{});
    EXPECT_EQ(read->text().value(), default_file);
    EXPECT_EQ(velmor_sdk::settings::default_harness(), "claude");
}

TEST(SettingsFile, NullOptionalsAndUnknownKeysLeaveNoTrace) {
    // The token object gives path before its tag in, so the reader cannot rely on the tag coming
    // first. Since the tag says env, the path is dropped along with the unknown key, and the
    // result equals Kept::env(). The agent key b comes twice, which is allowed for map entries
    // although a repeated field of a record is a fault.
    auto read = Settings::parse(R"({"url":"u","runner":null,"name":null,"org":null,"model":null,"folder":null,
        "extra":{"deep":[1,2,{"x":null}]},"token":{"path":"/p","in":"env","more":1},
        "agents":{"a":{"handle":null,"folder":"/f","colour":"red"},"b":{"folder":"/old"},"b":{"folder":"/new"}}})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_FALSE(read->runner || read->name || read->org || read->model || read->folder);
    EXPECT_EQ(read->token, Kept::env());
    EXPECT_EQ(read->agents.at("a"), (Agent{std::nullopt, "/f"}));
    EXPECT_EQ(read->agents.at("b").folder, "/new"); // the later of two entries
    std::string text = read->text().value();
    // A top-level folder cannot be searched for here, because the two agents rightly write keys of
    // that name. Finding no null in the text shows that unset optionals are left out, not written
    // as null.
    for (const char* gone : {"runner", "\"name\"", "org", "model", "extra", "more", "colour", "null", "/old"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

// One row of the fault table: the input and the complete message expected, position included. The
// comparison is exact, so rewording a message or shifting a column breaks its row.
struct Fault {
    const char* text;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the same namespace as Fault.
void PrintTo(const Fault& f, std::ostream* out) { *out << sdk_test::label(f.text); }

class SettingsFault : public testing::TestWithParam<Fault> {};

TEST_P(SettingsFault, NamesTheFaultAndWhereItIs) {
    auto read = Settings::parse(GetParam().text);
    ASSERT_FALSE(read) << GetParam().text;
    EXPECT_EQ(read.error(), GetParam().message);
}

// Lines and columns count from 1, and a column names the last character read when the fault was
// noticed. In the first row the second "url" key fills columns 12 to 16, so the duplicate is
// reported at 16, its closing quote. A missing field is reported at the closing brace of its
// object, and empty input gives column 0. Syntax faults win over type faults: "tools":[1,] holds
// the wrong type, yet the trailing comma at column 43 is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFault,
    testing::Values(
        Fault{R"({"url":"a","url":"b"})", "duplicate field `url` at line 1 column 16"},
        Fault{R"({"agents":{"x":{"handle":"h"}}})", "missing field `folder` at line 1 column 29"},
        Fault{R"({"agents":{"x":{"folder":"a","folder":"b"}}})", "duplicate field `folder` at line 1 column 37"},
        Fault{R"({"sandbox":"yes"})", "invalid type: a string, expected a boolean at line 1 column 16"},
        Fault{"{\n  \"tools\": 1\n}", "invalid type: integer `1`, expected a boolean at line 2 column 12"},
        Fault{R"({"url":5})", "invalid type: integer `5`, expected a string at line 1 column 8"},
        Fault{R"({"harness":null})", "invalid type: null, expected a string at line 1 column 15"},
        Fault{R"({"agents":[]})", "invalid type: a sequence, expected a map at line 1 column 11"},
        Fault{R"({"agents":{"x":"/f"}})", "invalid type: a string, expected struct Agent at line 1 column 19"},
        Fault{"[]", "invalid type: a sequence, expected struct Settings at line 1 column 1"},
        Fault{R"({"token":{"item":"a"}})", "missing field `in` at line 1 column 21"},
        Fault{R"({"token":{"in":"Keychain","item":"a"}})",
              "unknown variant `Keychain`, expected one of `keychain`, `file`, `env` at line 1 column 25"},
        Fault{R"({"token":{"in":"file"}})", "missing field `path` at line 1 column 22"},
        Fault{R"({"token":{"in":"keychain","item":"a","item":"b"}})", "duplicate field `item` at line 1 column 43"},
        Fault{R"({"token":{"in":"env","in":"env"}})", "duplicate field `in` at line 1 column 25"},
        Fault{R"({"token":{"in":"keychain","item":7}})",
              "invalid type: integer `7`, expected a string at line 1 column 34"},
        Fault{R"({"token":"sekret-123"})",
              "invalid type: a string, expected internally tagged enum Kept at line 1 column 21"},
        Fault{"{} x", "trailing characters at line 1 column 4"},
        Fault{"", "EOF while parsing a value at line 1 column 0"},
        Fault{R"({"url" "a"})", "expected `:` at line 1 column 8"},
        Fault{R"({"url":"a")", "EOF while parsing an object at line 1 column 10"},
        Fault{R"({"url":"\q"})", "invalid escape at line 1 column 10"},
        Fault{"{\"url\":\"a\x01\"}",
              "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 10"},
        Fault{R"({"url":tru})", "expected ident at line 1 column 11"},
        Fault{R"({"url":"\ud800"})", "lone leading surrogate in hex escape at line 1 column 15"},
        Fault{R"({"url":"\udc00"})", "lone trailing surrogate in hex escape at line 1 column 15"},
        Fault{R"({"url":"a",})", "trailing comma at line 1 column 12"},
        Fault{R"({"agents":{"x":{"folder":"a"}},"tools":[1,]})", "trailing comma at line 1 column 43"},
        Fault{R"({"url":01})", "invalid number at line 1 column 9"}));

// Three sorts of failure are kept apart: a missing file keeps its NotFound kind, text that does
// not parse gets the path put before the parser's message, and content that is not UTF-8 is
// InvalidData without that wrapping.
TEST(SettingsFile, LoadWrapsFaultsWithThePathAndPassesReadErrorsOn) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "slot.json";

    auto missing = Settings::load(file);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoError::Kind::NotFound);
    EXPECT_FALSE(fs::exists(file)); // nothing is created

    write_file(file, R"({"token":"sekret-123"})");
    auto bad = Settings::load(file);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, IoError::Kind::InvalidData);
    // The message names the kind of value found, a string, and not the value itself. This matters
    // for the token key, where someone may have pasted the secret directly.
    EXPECT_EQ(bad.error().message, file.string() + " is not a settings file: invalid type: a string, expected "
                                                   "internally tagged enum Kept at line 1 column 21");
    EXPECT_EQ(bad.error().message.find("sekret"), std::string::npos);

    write_file(file, "");
    auto empty = Settings::load(file);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, IoError::Kind::InvalidData);
    EXPECT_EQ(empty.error().message,
              file.string() + " is not a settings file: EOF while parsing a value at line 1 column 0");

    // The byte 0xff can occur nowhere in UTF-8, so this input fails although its JSON punctuation
    // is in order.
    write_file(file, "{\"url\":\"\xff\"}");
    auto not_utf8 = Settings::load(file);
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().kind, IoError::Kind::InvalidData);
    EXPECT_EQ(not_utf8.error().message.find("is not a settings file"), std::string::npos);

    // A folder in the place of the file must come back as an error too; which kind it is stays
    // open.
    fs::create_directories(home.root() / "folder.json");
    EXPECT_FALSE(Settings::load(home.root() / "folder.json"));
}

// A file nested far past any settings record is refused with the place where it went too deep,
// not read until the stack runs out.
TEST(SettingsFile, DeepNestingIsRefusedWhereItGoesTooDeep) {
    // The two inputs reach the depth limit by different ways: arrays under the known key agents,
    // where a map belongs, and objects under the unknown key a. Values that are going to be
    // ignored therefore have to be counted as well, since skipping them recurses just the same.
    std::string objects;
    for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
    for (const std::string& deep : {"{\"agents\":" + std::string(100'000, '['), objects}) {
        auto read = Settings::parse(deep);
        ASSERT_FALSE(read);
        // Only the start of the message is checked, because the column differs between the two
        // inputs.
        EXPECT_NE(read.error().find("recursion limit exceeded at line 1 column "), std::string::npos) << read.error();
    }
    sdk_test::TempHome home;
    fs::path file = home.root() / "slot.json";
    // The brackets balance, so depth is the only syntax fault. With one bracket per column on a
    // single line, column 129 is the 129th opening bracket, the first one past the limit.
    write_file(file, std::string(200'000, '[') + std::string(200'000, ']'));
    auto loaded = Settings::load(file);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message,
              file.string() + " is not a settings file: recursion limit exceeded at line 1 column 129");
}

// The first save puts a good file in place, so the test can show that a failed save neither
// empties nor half-writes it. The settings have to be turned into text before the old file is
// touched.
TEST(SettingsFile, SaveOfAPathThatIsNotUtf8FailsAndKeepsTheOldFile) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "slot.json";
    ASSERT_TRUE(Settings{}.save(file));
    Settings s;
    // The hex escape ends at the dot, which is no hex digit, so the path holds the one byte 0xff
    // followed by ".token". JSON text must be UTF-8 and cannot carry that byte.
    s.token = Kept::file(std::string("/tmp/\xff.token"));
    auto saved = s.save(file);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "path contains invalid UTF-8 characters");
    EXPECT_EQ(read_file(file), default_file);
}

// One row of the edit table. A row has either a refusal or a check: refused rows leave check
// empty, and calling an empty std::function would throw, so the test calls it only when refusal is
// null.
struct Edit {
    const char* key;
    const char* value;
    const char* refusal; // null: accepted
    std::function<bool(const Settings&)> check;
};

void PrintTo(const Edit& e, std::ostream* out) { *out << sdk_test::label(std::string(e.key) + "=" + e.value); }

class SettingsSet : public testing::TestWithParam<Edit> {};

// The starting values are chosen so that an edit shows. Tools begins as false because its default
// is true and "on" would otherwise change nothing, and model and folder begin filled so that
// clearing them can be seen.
TEST_P(SettingsSet, ChangesOneSettingOrRefusesAndChangesNothing) {
    const Edit& e = GetParam();
    Settings s;
    s.url = "https://before";
    s.model = "old-model";
    s.folder = "/old";
    s.tools = false;
    // A full copy, so that a refused edit is checked against all the fields that Settings compares
    // and not just the one named by the key.
    Settings before = s;
    auto done = s.set(e.key, e.value);
    if (e.refusal) {
        ASSERT_FALSE(done) << e.key << "=" << e.value;
        EXPECT_EQ(done.error().kind, IoError::Kind::InvalidData);
        EXPECT_EQ(done.error().message, e.refusal);
        EXPECT_EQ(s, before);
    } else {
        ASSERT_TRUE(done) << done.error().message;
        EXPECT_TRUE(e.check(s)) << e.key << "=" << e.value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsSet,
    testing::Values(
        Edit{"url", "  https://k.example/x///  ", nullptr,
             [](const Settings& s) { return s.url == "https://k.example/x"; }},
        Edit{"url", "\u00a0https://k\u3000", nullptr, [](const Settings& s) { return s.url == "https://k"; }},
        Edit{"url", " / // ", "the kestrune's address cannot be empty", {}},
        Edit{"url", "https://k/ /", nullptr, [](const Settings& s) { return s.url == "https://k"; }},
        Edit{"url", "", "the kestrune's address cannot be empty", {}},
        Edit{"sandbox", "off", nullptr, [](const Settings& s) { return !s.sandbox; }},
        Edit{"sandbox", "0", nullptr, [](const Settings& s) { return !s.sandbox; }},
        Edit{"tools", "on", nullptr, [](const Settings& s) { return s.tools; }},
        Edit{"tools", "1", nullptr, [](const Settings& s) { return s.tools; }},
        Edit{"tools", "yes", nullptr, [](const Settings& s) { return s.tools; }},
        Edit{"keep_awake", "false", nullptr, [](const Settings& s) { return !s.keep_awake; }},
        Edit{"keep_awake", "no", nullptr, [](const Settings& s) { return !s.keep_awake; }},
        Edit{"tools", "On", "`On` is neither on nor off", {}},
        Edit{"sandbox", "TRUE", "`TRUE` is neither on nor off", {}},
        Edit{"keep_awake", " on", "` on` is neither on nor off", {}},
        Edit{"harness", "  codex ", nullptr, [](const Settings& s) { return s.harness == "codex"; }},
        Edit{"harness", "my-own", nullptr, [](const Settings& s) { return s.harness == "my-own"; }},
        Edit{"harness", "   ", "name an agent program", {}},
        Edit{"model", " opus ", nullptr, [](const Settings& s) { return s.model == "opus"; }},
        Edit{"model", "   ", nullptr, [](const Settings& s) { return !s.model; }},
        Edit{"folder", " /srv/a b ", nullptr, [](const Settings& s) { return s.folder == fs::path("/srv/a b"); }},
        Edit{"folder", "", nullptr, [](const Settings& s) { return !s.folder; }},
        Edit{"Url",
             "x",
             "there is no setting `Url`; there are url, sandbox, tools, harness, model, folder, keep_awake",
             {}},
        Edit{"runner",
             "x",
             "there is no setting `runner`; there are url, sandbox, tools, harness, model, folder, keep_awake",
             {}},
        Edit{"token",
             "x",
             "there is no setting `token`; there are url, sandbox, tools, harness, model, folder, keep_awake",
             {}}));

// Walks the order of precedence from the bottom up: the home folder with the organization, then
// VELMOR_AGENTS, then the folder setting. Each step leaves the lower sources in place, so the
// newly added one has to win.
TEST(SettingsBase, FolderThenVariableThenHomeWithTheOrganization) {
    sdk_test::TempHome home;
    Settings s;
    EXPECT_EQ(s.base(), home.root() / "Velmor" / "agents");
    s.org = "acme";
    EXPECT_EQ(s.base(), home.root() / "Velmor" / "acme");
    // The organization becomes a single folder name, so a value that is empty, has a slash or is a
    // dot name would lead elsewhere. Such values fall back to "agents"; "../../etc" gives
    // Velmor/agents and not a path outside it.
    for (const char* unsafe : {"..", ".", "a/b", "../../etc", ""}) {
        s.org = unsafe;
        EXPECT_EQ(s.base(), home.root() / "Velmor" / "agents") << unsafe;
    }
    // An empty variable counts as unset. Taken literally it would give an empty path as the base.
    home.env.set("VELMOR_AGENTS", "");
    EXPECT_EQ(s.base(), home.root() / "Velmor" / "agents");
    home.env.set("VELMOR_AGENTS", "/srv/agents");
    EXPECT_EQ(s.base(), "/srv/agents");
    s.folder = "/mine";
    EXPECT_EQ(s.base(), "/mine");
    // Without HOME the path starts at the current folder. The folder setting and the variable must
    // both be cleared to reach this case, and org set again, because the loop above left it empty.
    home.env.set("HOME", std::nullopt);
    home.env.set("VELMOR_AGENTS", std::nullopt);
    s.folder.reset();
    s.org = "acme";
    EXPECT_EQ(s.base(), fs::path(".") / "Velmor" / "acme");
}

// VELMOR_HOME comes first, then XDG_CONFIG_HOME, then .config in the home folder. An empty
// VELMOR_HOME is passed over, and so is a relative XDG_CONFIG_HOME, which the XDG base directory
// specification says to ignore.
TEST(SettingsDir, VariableThenConfigFolder) {
    sdk_test::TempHome home;
    EXPECT_EQ(velmor_sdk::settings::dir(), home.settings());
    home.env.set("VELMOR_HOME", "");
    EXPECT_EQ(velmor_sdk::settings::dir(), home.root() / ".config" / "app.velmor.Velmor");
    home.env.set("XDG_CONFIG_HOME", (home.root() / "xdg").string());
    EXPECT_EQ(velmor_sdk::settings::dir(), home.root() / "xdg" / "app.velmor.Velmor");
    home.env.set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(velmor_sdk::settings::dir(), home.root() / ".config" / "app.velmor.Velmor");
    EXPECT_FALSE(fs::exists(home.root() / ".config")); // nothing is created
}

// VELMOR_HOME stays as TempHome set it, which decides the result of dir() but must not move the
// cache. XDG_CACHE_HOME follows the same rule as its config counterpart: an absolute path is used,
// a relative one ignored.
TEST(SettingsCacheDir, TheCacheFolderWhateverTheSettingsFolder) {
    sdk_test::TempHome home;
    EXPECT_EQ(velmor_sdk::settings::cache_dir(), home.root() / ".cache" / "app.velmor.Velmor");
    home.env.set("XDG_CACHE_HOME", (home.root() / "xdg").string());
    EXPECT_EQ(velmor_sdk::settings::cache_dir(), home.root() / "xdg" / "app.velmor.Velmor");
    home.env.set("XDG_CACHE_HOME", "relative");
    EXPECT_EQ(velmor_sdk::settings::cache_dir(), home.root() / ".cache" / "app.velmor.Velmor");
    // Asking for the path must not create it; making the folder is left to whoever writes there.
    EXPECT_FALSE(fs::exists(home.root() / ".cache"));
}

TEST(SettingsDescribe, OptionsInOrderWithValuesAndDefaults) {
    sdk_test::TempHome home;
    Settings s;
    s.url = "https://k";
    s.org = "acme";
    s.folder = "/srv/agents";
    s.sandbox = false;
    s.agents["a"] = Agent{"ada", "/srv/agents/ada"};
    // The references taken below, options among them, point into this value, so it has to stay
    // alive and unchanged to the end of the test.
    const engine::Json d = s.describe();
    // Returns a reference, so the stand-by value for an absent key is static and outlives the
    // call. An absent key therefore looks like an empty value, and comparing with nullptr does not
    // prove that the key is there; the separate find checks do that.
    auto at = [](const engine::Json& v, std::string_view key) -> const engine::Json& {
        static const engine::Json none;
        const engine::Json* found = v.find(key);
        return found != nullptr ? *found : none;
    };
    auto parsed = [](std::string_view text) { return engine::Json::parse(text).value(); };
    const engine::Json::Array& options = *at(d, "options").array();
    // The options are checked by position from here on, so adding or moving one shifts the indexes
    // below: 3 is harness, 4 model, 5 folder.
    ASSERT_EQ(options.size(), 7u);
    std::vector<std::string> keys;
    for (const auto& o : options) keys.push_back(*o.text("key"));
    EXPECT_EQ(keys, (std::vector<std::string>{"url", "sandbox", "tools", "harness", "model", "folder", "keep_awake"}));
    EXPECT_EQ(at(options[0], "title"), "Kestrune");
    EXPECT_EQ(at(options[0], "kind"), "text");
    EXPECT_EQ(at(options[0], "flag"), "--url");
    EXPECT_EQ(at(options[0], "value"), "https://k");
    EXPECT_EQ(at(options[0], "default"), "");
    // The flag of the sandbox option reads the opposite way from its key: value and default
    // describe the sandbox itself, so false here means that it is off.
    EXPECT_EQ(at(options[1], "flag"), "--unrestricted");
    EXPECT_EQ(at(options[1], "value"), false);
    EXPECT_EQ(at(options[1], "default"), true);
    EXPECT_EQ(at(options[3], "kind"), "choice");
    EXPECT_EQ(at(options[3], "choices"), parsed(R"(["claude", "codex", "gemini", "opencode", "mock"])"));
    EXPECT_EQ(at(options[4], "value"), nullptr);
    EXPECT_EQ(at(options[4], "default"), nullptr);
    EXPECT_EQ(at(options[5], "flag"), nullptr);
    EXPECT_EQ(at(options[5], "kind"), "folder");
    EXPECT_EQ(at(options[5], "value"), "/srv/agents");
    // The default is where agents would go if the folder setting were cleared. It follows the
    // organization, giving Velmor/acme, even while the value shows /srv/agents.
    EXPECT_EQ(at(options[5], "default"), (home.root() / "Velmor" / "acme").string());
    EXPECT_EQ(at(options[6], "title"), "Keep this computer awake");
    EXPECT_EQ(at(options[6], "help"), "The computer does not go to sleep while an agent is working on a task.");
    for (std::size_t i = 0; i < 7; ++i) {
        // Harness at index 3 is the one choice option; the others still carry the choices key,
        // with an empty list.
        if (i != 3) {
            EXPECT_EQ(at(options[i], "choices"), parsed("[]")) << i;
        }
        EXPECT_NE(options[i].find("value"), nullptr) << i; // present, null when unset
    }
    EXPECT_EQ(at(d, "url"), "https://k");
    EXPECT_EQ(at(d, "runner"), nullptr);
    EXPECT_NE(d.find("runner"), nullptr);
    EXPECT_EQ(at(d, "org"), "acme");
    EXPECT_EQ(at(d, "token"), parsed(R"({"in":"env"})"));
    EXPECT_EQ(at(d, "agents"), parsed(R"({"a":{"handle":"ada","folder":"/srv/agents/ada"}})"));

    const engine::Json plain = Settings{}.describe();
    const engine::Json::Array& plain_options = *at(plain, "options").array();
    EXPECT_EQ(at(plain_options[5], "value"), nullptr);
    EXPECT_EQ(at(plain_options[5], "default"), (home.root() / "Velmor" / "agents").string());
    EXPECT_EQ(at(plain_options[3], "value"), "claude");
    EXPECT_EQ(at(plain, "agents"), parsed("{}"));
    EXPECT_EQ(at(plain, "org"), nullptr);
}

// Only the last extension is replaced, so acme.2.json gives acme.2.lock and keeps apart from the
// lock of acme.json. A name without an extension gets .lock appended. The inner scope releases the
// first lock before the test looks at what remains.
TEST(SettingsLock, CreatesTheFolderAndTheLockFileBesideTheSettings) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "hosted" / "k" / "acme.2.json";
    {
        auto held = velmor_sdk::settings::lock(file);
        ASSERT_TRUE(held) << held.error().message;
        EXPECT_EQ(held->path(), home.root() / "hosted" / "k" / "acme.2.lock");
        EXPECT_EQ(mode_of(held->path()), 0600u);
    }
    EXPECT_TRUE(fs::exists(home.root() / "hosted" / "k" / "acme.2.lock")); // stays for good
    auto bare = velmor_sdk::settings::lock(home.root() / "plain");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->path(), home.root() / "plain.lock");
}

// The parent of the slot is a regular file, so creating the folder must fail. The wording comes
// from the system and may vary, hence the check only that there is some.
TEST(SettingsLock, AFolderThatCannotBeMadeIsTheError) {
    sdk_test::TempHome home;
    write_file(home.root() / "blocker", "a file where a folder should be");
    auto held = velmor_sdk::settings::lock(home.root() / "blocker" / "slot.json");
    ASSERT_FALSE(held);
    EXPECT_FALSE(held.error().message.empty());
}

// The lock must also hold between threads, which a lock owned by the process as a whole would not
// give, since a second request from the same process would simply succeed.
TEST(SettingsLock, TwoThreadsOfOneProcessWaitOnEachOther) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "slot.json";
    auto first = velmor_sdk::settings::lock(file);
    ASSERT_TRUE(first);
    // Written by the second thread and read by this one while both run, so it has to be atomic.
    std::atomic<bool> taken{false};
    auto second = std::async(std::launch::async, [&] {
        auto held = velmor_sdk::settings::lock(file);
        taken = true;
        return held.has_value();
    });
    // These two checks must not return early. The future's destructor waits for its thread and
    // runs before that of first, so leaving the test while first is still held would hang it.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_FALSE(taken);
    { auto release = std::move(*first); }
    // The block above moved the lock into a local that was destroyed at its closing brace, which
    // releases it. Only then can the waiting thread finish and get() return.
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(taken);
}

TEST(SettingsLock, TwoProcessesWaitOnEachOther) {
    sdk_test::TempHome home;
    fs::path file = home.root() / "slot.json";
    auto mine = velmor_sdk::settings::lock(file);
    ASSERT_TRUE(mine);
    // Started while this process holds the lock, so the helper has to wait before it can print its
    // line.
    sdk_test::Child other({VELMOR_SDK_HELPER, "lock", file.string()});
    ASSERT_TRUE(other.started());
    EXPECT_EQ(other.line(std::chrono::milliseconds(150)), ""); // waits while we hold it
    { auto release = std::move(*mine); }
    // The 20 seconds leave room for a slow machine. The line read before, with 150 milliseconds,
    // was expected to come back empty.
    ASSERT_EQ(other.line(std::chrono::seconds(20)), "locked");
    // Now the other process holds it: we wait until it ends.
    auto ours = std::async(std::launch::async, [&] { return velmor_sdk::settings::lock(file).has_value(); });
    EXPECT_EQ(ours.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // End of input is the signal for the helper to finish, and its lock goes with it. Waiting for
    // ours before this call would never end, as neither side would move.
    other.close_stdin();
    EXPECT_TRUE(ours.get());
    int status = other.wait();
    // The status must show a normal exit with code 0, so a helper that was killed by a signal
    // fails the test even though its lock was released.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
