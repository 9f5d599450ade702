/*
 * Drives parse_args with a vector of words and a callable that answers for environment variables,
 * so the tests don't touch the real process environment. The result holds either the filled Args
 * or an error with an exit status and the text to print; a request for help also comes back on the
 * error side, with status 0, while usage errors carry 2. Between them the tests fix the order of
 * precedence (command line, then environment, then default), the wording of the messages and the
 * limits on the numbers. Several of them compare whole messages, so a change of wording in the
 * parser has to be made here too.
 */
#include "app/args.hpp"

#include <velmor/build_info.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using velmor_client::app::Args;
using velmor_client::app::parse_args;
using velmor_client::app::Show;
using velmor_client::app::Theme;

// A missing name gives nullopt, while a name stored with "" gives an optional that holds an empty
// string. The two stay apart here on purpose: it is parse_args that has to treat the empty one as
// unset.
struct Environment {
    std::map<std::string, std::string> values;
    std::optional<std::string> operator()(const char* name) const {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

// Puts the program's path in front, since parse_args takes the whole line with the program as its
// first word. The usage text shows only the last part of that path, which is why the errors below
// expect "Usage: velmor-client". The vector comes in by value, so the insert doesn't touch the
// caller's words.
std::vector<std::string> line(std::vector<std::string> words) {
    words.insert(words.begin(), "/usr/local/bin/velmor-client");
    return words;
}

TEST(AppArgs, DefaultsWithNothingGiven) {
    const auto args = parse_args(line({}), Environment{});
    ASSERT_TRUE(args);
    // The default address is a build setting, so it is compared with the constant and not with a
    // literal.
    EXPECT_EQ(args->front, velmor_build::front_door);
    EXPECT_EQ(args->width, 1180.0f);
    EXPECT_EQ(args->height, 780.0f);
    EXPECT_EQ(args->at, 4.0f);
    EXPECT_FALSE(args->host);
    // The optionals are tested together: a single one that holds a value makes the whole
    // expression true and fails the check.
    EXPECT_FALSE(args->kestrune || args->token || args->open || args->draft || args->show || args->part ||
                 args->theme || args->out);
}

TEST(AppArgs, ValuesFromTheLineThenTheEnvironment) {
    const Environment env{{{"VELMOR_URL", "https://env.example"},
                           {"VELMOR_TOKEN", "secret-env"},
                           {"VELMOR_FRONT", "https://front.example"}}};
    // With no words on the line, the three variables fill their fields and the front replaces the
    // build's default.
    const auto from_env = parse_args(line({}), env);
    ASSERT_TRUE(from_env);
    EXPECT_EQ(from_env->kestrune, "https://env.example");
    EXPECT_EQ(from_env->token, "secret-env");
    EXPECT_EQ(from_env->front, "https://front.example");

    // The same environment is passed again, so the kestrune, token and front checks below show the
    // line winning over a variable that is set. The token uses the joined "--name=value" form and
    // the rest the separate form. --host takes no value, so the --width after it must still be
    // read as an option.
    const auto given = parse_args(line({"--kestrune", "https://line.example",
                                        "--token=t1", "--host",
                                        "--width",    "1180.7",
                                        "--height",   "600.2",
                                        "--open",     "Design Team",
                                        "--draft",    " two words ",
                                        "--show",     "glass",
                                        "--part",     "buttons",
                                        "--theme",    "dark",
                                        "--out",      "shot.png",
                                        "--at",       "0",
                                        "--front",    "https://mine.example/"}),
                                  env);
    ASSERT_TRUE(given) << given.error().text;
    EXPECT_EQ(given->kestrune, "https://line.example");
    EXPECT_EQ(given->token, "t1");
    EXPECT_EQ(given->front, "https://mine.example/"); // slashes are start-up's to strip
    EXPECT_TRUE(given->host);
    // 1180.7 has no exact float, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(given->width, 1180.7f);
    EXPECT_FLOAT_EQ(given->height, 600.2f);
    EXPECT_EQ(given->open, "Design Team");
    // The spaces at both ends are part of the draft and must survive parsing.
    EXPECT_EQ(given->draft, " two words ");
    EXPECT_EQ(given->show, Show::Glass);
    EXPECT_EQ(given->part, "buttons");
    EXPECT_EQ(given->theme, Theme::Dark);
    EXPECT_EQ(given->out, std::filesystem::path("shot.png"));
    // Zero is a real value here: it has to replace the default of 4 and not be taken for "not
    // given".
    EXPECT_EQ(given->at, 0.0f);

    // An empty variable counts as unset.
    const auto empty = parse_args(line({}), Environment{{{"VELMOR_URL", ""}}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kestrune, std::nullopt);
}

TEST(AppArgs, EveryShowValueByName) {
    // The position in this list is the enumerator's number, since the loop casts the index to
    // Show: "sign-in" is 0 and "sky" is 10. A new value has to go in at the same place here as in
    // the enum, and the loop's bound of 11 has to grow with it.
    const char* names[] = {"sign-in", "group",   "agent",           "members", "people", "palette",
                           "help",    "runners", "runner-settings", "glass",   "sky"};
    for (int i = 0; i < 11; ++i) {
        const auto args = parse_args(line({"--show", names[i]}), Environment{});
        ASSERT_TRUE(args) << names[i];
        EXPECT_EQ(args->show, Show(i));
        // show_name must be the inverse of the parsing above, so that a name survives the round
        // trip.
        EXPECT_EQ(velmor_client::app::show_name(Show(i)), names[i]);
    }
}

TEST(AppArgs, UsageErrorsExitTwoWithTheMessageAndTheUsage) {
    // The message is a fragment looked for anywhere in the text. Choices are matched by exact
    // case, so "Dark" and "Glass" are refused. A word that looks like an option isn't taken as a
    // value: "--draft --host" is a draft without its value, not a draft reading "--host". The last
    // row ends in a lone byte 0xE9, which can't end a UTF-8 string.
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--colour", "red"}, "unexpected argument"},
        {{"--width"}, "a value is required for '--width <WIDTH>' but none was supplied"},
        {{"--draft", "--host"}, "a value is required for '--draft <DRAFT>' but none was supplied"},
        {{"--theme", "Dark"}, "invalid value 'Dark' for '--theme <THEME>'\n  [possible values: light, dark]"},
        {{"--show", "Glass"},
         "[possible values: sign-in, group, agent, members, people, palette, help, runners, "
         "runner-settings, glass, sky]"},
        {{"--width", "wide"}, "invalid value 'wide' for '--width <WIDTH>': invalid float literal"},
        {{"--at", "4s"}, "invalid value '4s' for '--at <AT>'"},
        {{"--open", "a", "--open", "b"}, "the argument '--open <OPEN>' cannot be used multiple times"},
        {{"--host", "--host"}, "the argument '--host' cannot be used multiple times"},
        {{"--host", "now"}, "unexpected argument 'now' found"},
        {{"--draft", "caf\xe9"}, "invalid UTF-8 was detected"},
    };
    for (const auto& c : cases) {
        const auto args = parse_args(line(c.words), Environment{});
        // The first word names the failing case, as the loop has no other label.
        ASSERT_FALSE(args) << c.words.front();
        EXPECT_EQ(args.error().status, 2);
        EXPECT_NE(args.error().text.find(c.message), std::string::npos) << args.error().text;
        // This check and the two after it hold the frame shared by the listed errors: the "error:
        // " prefix, the usage line and the closing hint with its line break.
        EXPECT_TRUE(args.error().text.starts_with("error: "));
        EXPECT_NE(args.error().text.find("Usage: velmor-client [OPTIONS]"), std::string::npos);
        EXPECT_TRUE(args.error().text.ends_with("For more information, try '--help'.\n"));
    }
}

// Numbers and the flag read the same whichever way they are written, and a number is held to
// what the program can do with it.
TEST(AppArgs, NumbersAndTheFlagAsTheyAreWritten) {
    // A minus followed by a number is read as a value and then refused for its sign, while "-x"
    // looks like an option and leaves --width without a value. 1e30 fits a 32-bit float, whose
    // largest value is about 3.4e38, so it fails on the 86400 limit; 1e60 doesn't fit and gets the
    // other message. The limit itself is allowed, as 86400 parses. The flag refuses any "=", even
    // with nothing after it.
    const struct {
        std::vector<std::string> words;
        std::string message; // empty: parses
    } cases[] = {
        {{"--width", "-5"}, "invalid value '-5' for '--width <WIDTH>': it cannot be negative"},
        {{"--width=-5"}, "invalid value '-5' for '--width <WIDTH>': it cannot be negative"},
        {{"--height", "-0.5"}, "invalid value '-0.5' for '--height <HEIGHT>': it cannot be negative"},
        {{"--at", "inf"}, "invalid value 'inf' for '--at <AT>': the picture is taken at most 86400 seconds in"},
        {{"--out", "x.png", "--at", "1e30"},
         "invalid value '1e30' for '--at <AT>': the picture is taken at most 86400 seconds in"},
        {{"--at", "1e60"}, "invalid value '1e60' for '--at <AT>': number too large for a 32-bit float"},
        {{"--at", "-1"}, "invalid value '-1' for '--at <AT>': it cannot be negative"},
        {{"--width", "-x"}, "a value is required for '--width <WIDTH>' but none was supplied"},
        {{"--host=yes"}, "unexpected value 'yes' for '--host' found; no more were expected"},
        {{"--host="}, "unexpected value '' for '--host' found; no more were expected"},
        {{"--at", "1e-50"}, ""},
        {{"--at", "86400"}, ""},
        {{"--width", "0"}, ""},
    };
    for (const auto& c : cases) {
        const auto args = parse_args(line(c.words), Environment{});
        if (c.message.empty()) {
            // The streamed part is evaluated only when the assertion fails, so error() isn't
            // called on a result that holds a value.
            ASSERT_TRUE(args) << c.words.back() << ": " << args.error().text;
            continue;
        }
        ASSERT_FALSE(args) << c.words.back();
        EXPECT_EQ(args.error().status, 2);
        // rfind with position 0 can match only at the very start, so this is a prefix test. With
        // the line break added, the message must be the whole first line, which is stricter than
        // the search in the test above.
        EXPECT_EQ(args.error().text.rfind("error: " + c.message + "\n", 0), 0u) << args.error().text;
    }
    // 1e-50 is below the smallest float and becomes 0 instead of an error. The result is
    // dereferenced unchecked because the loop has already asserted that these words parse.
    EXPECT_EQ(parse_args(line({"--at", "1e-50"}), Environment{})->at, 0.0f);
}

TEST(AppArgs, HelpNamesEverythingButTheTokensValue) {
    const Environment env{{{"VELMOR_URL", "https://env.example"}, {"VELMOR_TOKEN", "secret-env-token"}}};
    // The program is given as "./vc", so the usage line must read "vc": the name comes from the
    // first word and isn't fixed.
    const auto help = parse_args({"./vc", "--help"}, env);
    ASSERT_FALSE(help);
    EXPECT_EQ(help.error().status, 0);
    const std::string& text = help.error().text;
    // A variable that is set shows its value, an unset one shows an empty value after "=", and the
    // token's shows its name alone. "--host\n" proves that the flag has no value placeholder, and
    // "- sign-in\n" that this choice has no description.
    for (const char* part :
         {"The Velmor client", "Usage: vc [OPTIONS]", "--kestrune <KESTRUNE>", "[env: VELMOR_URL=https://env.example]",
          "[env: VELMOR_TOKEN]", "[env: VELMOR_FRONT=]", "[default: 1180]", "[default: 780]", "[default: 4]",
          "--host\n", "[possible values: light, dark]", "- members: Who is in the group given with `--open`",
          "- sign-in\n", "Save a picture of the window to this file, then quit"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The variable is set in this environment, so its value would turn up here if help printed it
    // as it does the address.
    EXPECT_EQ(text.find("secret-env-token"), std::string::npos);
    EXPECT_NE(text.find(std::string("[default: ") + velmor_build::front_door + "]"), std::string::npos);
    // Options in declaration order.
    EXPECT_LT(text.find("--kestrune"), text.find("--token"));
    // find gives the first place a name occurs, so these compare where each option is first
    // mentioned in the text.
    EXPECT_LT(text.find("--theme"), text.find("--out"));
    EXPECT_LT(text.find("--out"), text.find("--at"));
}

} // namespace
