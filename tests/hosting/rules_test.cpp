/*
 * Checks the hosting helpers that turn one value into another: names into file names and back into
 * slot numbers, shell output into variables, attempts into pauses, raw output into printable
 * lines. The tests share no state and can run in any order. Each walks a list of cases with
 * EXPECT, so a failed row does not hide the rows after it. Together the rows fix formats that
 * other code relies on, above all the settings file names, where the number written into a name
 * must be read back as the same slot.
 */
#include "hosting/computer.hpp"
#include "hosting/rules.hpp"
#include "hosting/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosting = velmor_client::hosting;
using namespace std::chrono_literals;

namespace {

TEST(HostingRules, SlugsAndFileNames) {
    struct Case {
        std::string text, slug;
    };
    // Letters become lower case, each character outside the kept set becomes one "-", and then
    // dashes at both ends go. So "über" turns into "-ber" and then "ber", and "!!!" into "---" and
    // then nothing.
    for (const auto& c : std::vector<Case>{{"Acme Corp", "acme-corp"},
                                           {"127.0.0.1:8080", "127.0.0.1-8080"},
                                           {"--a..b--", "a..b"},
                                           {"x  y", "x--y"}, // runs are not merged
                                           {"Café!", "caf"}, // one "-" per character, trailing ones removed
                                           {"über", "ber"},
                                           {"", ""},
                                           {"!!!", ""}}) {
        EXPECT_EQ(hosting::slug(c.text), c.slug) << c.text;
    }
    // The scheme is dropped but the port stays, so two servers on one host get separate folders.
    // An address without a scheme is taken as it stands.
    EXPECT_EQ(hosting::folder("/h", "http://127.0.0.1:8080"), "/h/hosted/127.0.0.1-8080");
    EXPECT_EQ(hosting::folder("/h", "kestrune.example/x"), "/h/hosted/kestrune.example-x");
    // The first slot carries no number; numbers appear in the name from 2 on.
    EXPECT_EQ(hosting::slot_settings_path("/f", "Acme Corp", 1), "/f/acme-corp.json");
    EXPECT_EQ(hosting::slot_settings_path("/f", "Acme Corp", 2), "/f/acme-corp.2.json");
    // Only the ending is swapped and the slot's number stays, so each slot has a marker of its
    // own.
    EXPECT_EQ(hosting::off_marker("/f/acme.2.json"), "/f/acme.2.off");
    EXPECT_EQ(hosting::off_marker("/f/acme.json"), "/f/acme.off");
}

TEST(HostingRules, SlotNumbersOfStems) {
    struct Case {
        std::string stem;
        std::optional<std::uint32_t> slot;
    };
    // The reverse of slot_settings_path(). "acme-corp.1" is refused because slot 1 is written
    // without a number, and two files could otherwise claim it. 4294967295 is the largest 32-bit
    // value; one more must give nothing rather than wrap round to 0. After the slug only a dot may
    // follow, which rules out "acme-corpx.2".
    for (const auto& c : std::vector<Case>{{"acme-corp", 1},
                                           {"acme-corp.2", 2},
                                           {"acme-corp.+7", 7},
                                           {"acme-corp.4294967295", 4294967295u},
                                           {"acme-corp.4294967296", std::nullopt},
                                           {"acme-corp.1", std::nullopt},
                                           {"acme-corp.0", std::nullopt},
                                           {"acme-corp.x", std::nullopt},
                                           {"acme-corp.", std::nullopt},
                                           {"acme-corp.-2", std::nullopt},
                                           {"acme-corp.++2", std::nullopt},
                                           {"acme", std::nullopt},
                                           {"acme-corpx.2", std::nullopt}}) {
        EXPECT_EQ(hosting::slot_of_stem(c.stem, "acme-corp"), c.slot) << c.stem;
    }
}

TEST(HostingRules, RunnerNames) {
    std::string hundred(100, 'a');
    EXPECT_EQ(hosting::base_name("Studio", 1), "Studio");
    EXPECT_EQ(hosting::base_name("Studio", 3), "Studio 3");
    // With " 2" added the name would have 102 characters, and the cut to 100 takes exactly those
    // two.
    EXPECT_EQ(hosting::base_name(hundred, 2), hundred) << "the number is cut away entirely";

    struct Case {
        std::string base;
        std::vector<std::string> taken;
        std::string name;
    };
    // Names are compared with their case, so "studio" does not block "Studio". Numbers are tried
    // from 2 upwards and the first free one is used, whatever the order of the taken names. A long
    // base is cut to 94 before the suffix, giving 98 characters, so the number is not cut off as
    // it is in base_name().
    for (const auto& c : std::vector<Case>{{"Studio", {}, "Studio"},
                                           {"Studio", {"studio"}, "Studio"},
                                           {"Studio", {"Studio"}, "Studio (2)"},
                                           {"Studio", {"Studio", "Studio (2)"}, "Studio (3)"},
                                           {"Studio", {"Studio (2)", "Studio", "Studio (3)"}, "Studio (4)"},
                                           {hundred, {hundred}, std::string(94, 'a') + " (2)"},
                                           {"", {""}, " (2)"}}) {
        EXPECT_EQ(hosting::free(c.base, c.taken), c.name) << c.base;
    }

    struct List {
        const char* answer;
        std::vector<std::string> names;
    };
    // Entries that are no objects or have no text as their name are passed over without losing the
    // others. A "runners" that is not an array counts as an empty list, not as a failure.
    for (const auto& c :
         std::vector<List>{{R"({"runners":[{"name":"a"},{"name":2},{"id":"x"},"b",{"name":"c"}]})", {"a", "c"}},
                           {R"({"runners":null})", {}},
                           {R"({"runners":{"name":"a"}})", {}},
                           {R"({})", {}},
                           {R"([])", {}}}) {
        EXPECT_EQ(hosting::runner_names(engine::Json::parse(c.answer).value()), c.names) << c.answer;
    }
}

TEST(HostingRules, ShellEntriesAndListings) {
    struct Case {
        std::string entry;
        std::optional<hosting::Pair> pair;
    };
    // The first "=" ends the name, and line breaks belong to the value. An entry with no name or
    // no "=" is dropped, as are the four variables that describe the shell itself.
    for (const auto& c : std::vector<Case>{{"A=b=c", hosting::Pair{"A", "b=c"}},
                                           {"EMPTY=", hosting::Pair{"EMPTY", ""}},
                                           {"ML=one\ntwo", hosting::Pair{"ML", "one\ntwo"}},
                                           {"=x", std::nullopt},
                                           {"x", std::nullopt},
                                           {"_=/usr/bin/env", std::nullopt},
                                           {"SHLVL=2", std::nullopt},
                                           {"PWD=/", std::nullopt},
                                           {"OLDPWD=/tmp", std::nullopt}}) {
        EXPECT_EQ(hosting::drop_shell_vars(c.entry), c.pair) << c.entry;
    }

    using namespace std::string_literals;
    // A std::string, so that + can join it to the texts below. Those use the s suffix because they
    // contain zero bytes, at which a plain literal would end.
    auto m = std::string(hosting::env_marker);
    struct Listing {
        std::string output;
        std::vector<hosting::Pair> pairs;
    };
    // Entries end at a zero byte and count only between the first two markers, so a greeting
    // before them and "bye" after them are ignored. Without a PATH the whole listing is rejected.
    // Repeated names stay in order, leaving it to later steps to let the last one win.
    for (const auto& c : std::vector<Listing>{
             {"Welcome!\n" + m + "PATH=/bin\0A=1\0SHLVL=3\0"s + m + "bye", {{"PATH", "/bin"}, {"A", "1"}}},
             {m + "A=1\0PATH=/x"s, {{"A", "1"}, {"PATH", "/x"}}}, // one marker: all after it
             {m + "A=1\0B=2\0"s + m, {}},                         // no PATH: nothing
             {"PATH=/bin\0"s, {}},                                // no marker: nothing
             {m + "PATH=/a\0PATH=/b\0"s + m, {{"PATH", "/a"}, {"PATH", "/b"}}}}) {
        EXPECT_EQ(hosting::shell_listing(c.output), c.pairs);
    }
}

TEST(HostingRules, RestartPauses) {
    struct Case {
        std::chrono::milliseconds base;
        std::uint32_t attempt;
        std::chrono::milliseconds pause;
    };
    // The pause doubles with each attempt: 1s at attempt 6 is 1s * 2^5 = 32s, and at attempt 7 the
    // 64s is capped to 60s. The huge attempt and the largest possible base must reach the cap as
    // well, without overflowing on the way.
    for (const auto& c : std::vector<Case>{{1s, 1, 1s},
                                           {1s, 2, 2s},
                                           {1s, 3, 4s},
                                           {1s, 6, 32s},
                                           {1s, 7, 60s},
                                           {1s, 8, 60s},
                                           {1s, 4000000000u, 60s},
                                           {10ms, 1, 10ms},
                                           {10ms, 4, 80ms},
                                           {std::chrono::milliseconds(std::chrono::milliseconds::max()), 2, 60s}}) {
        EXPECT_EQ(hosting::restart_pause(c.base, c.attempt), c.pause) << c.base.count() << " " << c.attempt;
    }
    // The third argument replaces the 60s cap: 10ms * 2^8 = 2560ms is cut to 100ms.
    EXPECT_EQ(hosting::restart_pause(10ms, 9, 100ms), 100ms);
}

TEST(HostingRules, UuidsLinesAndEnds) {
    const std::string id = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    // Five spellings of one id, all brought to the lower-case form with hyphens, so that ids can
    // be compared as text.
    for (const auto* text : {"67e55044-10b1-426f-9247-bb680e5fe0c8", "67E55044-10B1-426F-9247-BB680E5FE0C8",
                             "67e5504410b1426f9247bb680e5fe0c8", "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
                             "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"}) {
        EXPECT_EQ(hosting::read_uuid(text), id) << text;
    }
    // In turn: empty, one digit short, a wrong separator, a letter that is no hex digit, and
    // braces around the form without hyphens.
    for (const auto* text : {"", "67e55044-10b1-426f-9247-bb680e5fe0c", "67e55044x10b1-426f-9247-bb680e5fe0c8",
                             "g7e55044-10b1-426f-9247-bb680e5fe0c8", "{67e5504410b1426f9247bb680e5fe0c8}"}) {
        EXPECT_EQ(hosting::read_uuid(text), std::nullopt) << text;
    }

    EXPECT_EQ(hosting::said_line("done\r"), "done");
    EXPECT_EQ(hosting::said_line(""), "");
    EXPECT_EQ(hosting::said_line(std::string(2000, 'x')), std::string(500, 'x'));
    // Only the start of a long line was kept and more than white space followed it: the white
    // space inside the line stays.
    EXPECT_EQ(hosting::said_line("x" + std::string(2047, ' '), true), "x" + std::string(499, ' '));
    // Without the flag the line is taken as complete, so the white space at its end is trimmed
    // before the cut to 500.
    EXPECT_EQ(hosting::said_line("x" + std::string(2047, ' '), false), "x");
    // A byte that cannot be UTF-8 becomes the replacement character, EF BF BD, and the text after
    // it is kept.
    EXPECT_EQ(hosting::said_line("\xff"
                                 "ok"),
              "\xef\xbf\xbd"
              "ok");
    // The literal is split because "b" is a hex digit and would be read as part of the escape
    // before it. E2 82 begins a three-byte character, and both bytes together give one
    // replacement, not two.
    EXPECT_EQ(engine::to_utf8_lossy("a\xe2\x82"
                                    "b"),
              "a\xef\xbf\xbd"
              "b")
        << "a cut sequence is one replacement";
    // The limit counts characters: "é" takes two bytes, and a cut after one byte would break it.
    EXPECT_EQ(hosting::first_chars("éé", 1), "é");

    // The arguments are the exit code, the signal and whether a core was dumped; with a signal
    // given, the code is not shown.
    EXPECT_EQ(hosting::end_text(1, 0, false), "exit status: 1");
    EXPECT_EQ(hosting::end_text(0, 9, false), "signal: 9 (SIGKILL)");
    EXPECT_EQ(hosting::end_text(0, 11, true), "signal: 11 (SIGSEGV) (core dumped)");
}

TEST(HostingRules, ComputerName) {
    struct Case {
        std::optional<std::string> env, info, host;
        std::string name;
    };
    // The sources are tried from left to right, and one that is missing, empty or not UTF-8 gives
    // way to the next. Only the host name loses its ".local" endings, all of them. ".local" alone
    // therefore leaves an empty name, while the fallback text is for when no source gave anything.
    // The result is cut to 100 characters.
    for (const auto& c :
         std::vector<Case>{{"Build Box", "Pretty", "host", "Build Box"},
                           {" spaced ", std::nullopt, std::nullopt, " spaced "}, // taken unchanged
                           {"", "Pretty", "host", "Pretty"},
                           {"\xff", std::nullopt, "mac-mini.local", "mac-mini"},
                           {std::nullopt, std::nullopt, "x.local.local", "x"},
                           {std::nullopt, std::nullopt, ".local", ""},
                           {std::nullopt, std::nullopt, std::nullopt, "This computer"},
                           {std::string(150, 'n'), std::nullopt, std::nullopt, std::string(100, 'n')}}) {
        EXPECT_EQ(hosting::computer_from(c.env, c.info, c.host), c.name);
    }
    // Values are read with shell quoting: an apostrophe is plain inside double quotes, "#" starts
    // no comment inside single quotes, and a backslash keeps the space after it.
    EXPECT_EQ(hosting::pretty_hostname("ICON_NAME=x\nPRETTY_HOSTNAME=\"Anna's Laptop\"\n"), "Anna's Laptop");
    EXPECT_EQ(hosting::pretty_hostname("PRETTY_HOSTNAME='Box # 1'\n"), "Box # 1");
    EXPECT_EQ(hosting::pretty_hostname("PRETTY_HOSTNAME=Plain\\ Box\n"), "Plain Box");
    // An empty value counts as no name, the same as a missing line, so that the next source can be
    // used.
    EXPECT_EQ(hosting::pretty_hostname("PRETTY_HOSTNAME=\n"), std::nullopt);
    EXPECT_EQ(hosting::pretty_hostname("HOSTNAME=x\n"), std::nullopt);
}

} // namespace
