/*
 * Covers three separate pieces: reading a raw text message into a frame, turning a typed group
 * name into its stored form, and choosing the time shown for a conversation. Frame::read picks the
 * alternative by the exact `kind` string; hello, delta and runner.changed have their own, and any
 * other string is tried as an event. A message that does not fit gives no frame. Group titles are
 * normalised first and checked afterwards, in a fixed order that decides which sentence is
 * returned.
 */
#include "wire/conversation_time.hpp"
#include "wire/frame.hpp"
#include "wire/group_title.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace velmor_client::wire;

constexpr const char* A = "017f22e2-79b0-7cc3-98c4-dc0c0c07398f";
constexpr const char* B = "919108f7-52d1-4320-9bac-f847db4148a8";

// Makes a std::string so that + can join it to the literals around it; two plain character
// pointers cannot be added.
std::string s(const char* text) { return text; }

TEST(WireFrames, ReadsEveryKindOfMessage) {
    // std::get throws when another alternative is held, so each get below also checks that the
    // kind chose the right one.
    auto hello = Frame::read(R"({"kind":"hello","seq":42})");
    ASSERT_TRUE(hello);
    EXPECT_EQ(std::get<Frame::Hello>(hello->value).seq, 42);

    auto delta = Frame::read(R"({"kind":"delta","conversation":")" + s(A) + R"(","task":")" + B +
                             R"(","body":{"text":"Hel","more":1}})");
    ASSERT_TRUE(delta);
    const auto& d = std::get<Frame::Delta>(delta->value);
    EXPECT_EQ(d.conversation.to_string(), A);
    EXPECT_EQ(d.task.to_string(), B);
    EXPECT_EQ(d.text, "Hel");
    // An empty text is a valid delta; a missing one is refused in the next test.
    auto empty_delta =
        Frame::read(R"({"kind":"delta","conversation":")" + s(A) + R"(","task":")" + B + R"(","body":{"text":""}})");
    ASSERT_TRUE(empty_delta);
    EXPECT_EQ(std::get<Frame::Delta>(empty_delta->value).text, "");

    auto runner = Frame::read(R"({"kind":"runner.changed","body":{"id":")" + s(A) +
                              R"(","name":"box","here":false,"deleted_at":"2026-01-01T00:00:00Z"}})");
    ASSERT_TRUE(runner);
    EXPECT_EQ(std::get<Runner>(runner->value).deleted_at->to_string(), "2026-01-01T00:00:00Z");

    // Used as a template: the cases below swap the kind and leave the rest, so any difference
    // comes from the kind alone.
    const std::string event = R"({"seq":5,"kind":"message","conversation":")" + s(B) + R"(","actor":")" + A +
                              R"(","body":{"text":"hi"},"at":"2026-03-01T10:00:00Z"})";
    auto message = Frame::read(event);
    ASSERT_TRUE(message);
    const auto& e = std::get<Event>(message->value);
    EXPECT_EQ(e.kind, EventKind::Message);
    EXPECT_EQ(e.said()->text, "hi");

    std::string poll = event;
    // The first "message" in the text is the value of `kind`, and 7 is its length. An unknown kind
    // still makes an event as long as the event's own fields are good.
    poll.replace(poll.find("message"), 7, "poll");
    auto other = Frame::read(poll);
    ASSERT_TRUE(other);
    EXPECT_EQ(std::get<Event>(other->value).kind, EventKind::Other);

    // The kinds are compared exactly: "Hello" with an event's keys is an event of the catch-all kind.
    std::string capital = event;
    capital.replace(capital.find("message"), 7, "Hello");
    auto not_hello = Frame::read(capital);
    ASSERT_TRUE(not_hello);
    EXPECT_EQ(std::get<Event>(not_hello->value).kind, EventKind::Other);
    EXPECT_EQ(std::get<Event>(not_hello->value).seq, 5);

    // The lowest signed 64-bit value must survive without rounding. The sequence number stands
    // before the kind here, so the order of keys must not matter, and the extra key is ignored.
    auto lowest = Frame::read(R"({"seq":-9223372036854775808,"kind":"hello","extra":[1,2]})");
    ASSERT_TRUE(lowest);
    EXPECT_EQ(std::get<Frame::Hello>(lowest->value).seq, INT64_MIN);

    // A runner's body may come in the array form, like any record.
    auto listed = Frame::read(R"({"kind":"runner.changed","body":[")" + s(A) + R"(","box",null,null,true]})");
    ASSERT_TRUE(listed);
    EXPECT_TRUE(std::get<Runner>(listed->value).here);
    EXPECT_FALSE(std::get<Runner>(listed->value).deleted_at);
}

TEST(WireFrames, MessagesThatGiveNoFrame) {
    // An opened object with a valid conversation and a trailing comma. Each case that uses it adds
    // the task and body and closes the brace, so the fault lies in what is added.
    const std::string delta_head = R"({"kind":"delta","conversation":")" + s(A) + R"(",)";
    // Several entries sit just past a limit: 9223372036854775808 is one more than a signed 64-bit
    // integer holds, and 4.0 is refused because sequence numbers must be written as integers.
    // "Hello" is read as an event and fails for lack of an actor and a time. The 100000 open
    // brackets must be refused without exhausting the stack, and a stray byte after a complete
    // object spoils it.
    const std::vector<std::string> junk = {
        "",
        "not json",
        "{\"kind\":\"hello\",\"seq\":1",
        "[\"hello\",1]",
        "\"hello\"",
        "42",
        "null",
        R"({"seq":1})",
        R"({"kind":5,"seq":1})",
        R"({"kind":null})",
        R"({"kind":"hello","seq":4.0})",
        R"({"kind":"hello","seq":"4"})",
        R"({"kind":"hello","seq":9223372036854775808})",
        R"({"kind":"hello"})",
        R"({"kind":"Hello","seq":1})",
        delta_head + R"("task":")" + B + R"(","body":{}})",
        delta_head + R"("task":")" + B + R"(","body":{"text":5}})",
        delta_head + R"("task":")" + B + R"(","body":"text"})",
        delta_head + R"("task":")" + B + R"("})",
        delta_head + R"("task":"not-a-uuid","body":{"text":"x"}})",
        R"({"kind":"delta","task":")" + s(B) + R"(","body":{"text":"x"}})",
        R"({"kind":"runner.changed","body":{"id":")" + s(A) + R"(","name":"box"}})",
        R"({"kind":"runner.changed"})",
        R"({"kind":"runner.changed","body":null})",
        R"({"kind":"runner.changed","body":"box"})",
        R"({"kind":"delta","conversation":5,"task":")" + s(B) + R"(","body":{"text":"x"}})",
        delta_head + R"("task":")" + B + R"(","body":null})",
        delta_head + R"("task":")" + B + R"(","body":[{"text":"x"}]})",
        R"({"kind":"message","seq":1,"at":"2026-03-01T10:00:00Z"})",
        R"({"kind":"message","seq":1.0,"actor":")" + s(A) + R"(","at":"2026-03-01T10:00:00Z"})",
        R"({"kind":"message","seq":1,"actor":")" + s(A) + R"(","at":"2026-03-01T10:00:00"})",
        R"({"kind":"message","seq":1})",
        std::string(100000, '['),
        "{\"kind\":\"hello\",\"seq\":1}\x01",
    };
    // Cuts the text in the failure message, which would otherwise print all 100000 brackets.
    for (const auto& text : junk) EXPECT_FALSE(Frame::read(text)) << text.substr(0, 80);
}

TEST(WireGroupTitle, NamesOrTheSentenceThatRefusesThem) {
    struct Case {
        std::string typed;
        std::string name;    // the accepted name, or
        std::string refusal; // the sentence
    };
    const std::string empty = "Give the group a name";
    const std::string too_long = "A group's name is at most 80 characters";
    const std::string letters = "A group's name is lowercase letters, digits, - and _ only";
    const std::string start = "A group's name starts with a letter or a digit";
    // Words are split at white space, lower-cased and joined with one "-", so "a - b" has three
    // words and gives "a---b". The checks then run in the order empty, length, letters, start.
    // Some literals are broken in two because a hex escape takes in every hex digit that follows:
    // "\x0B" directly before "b" would be read as one longer escape.
    const std::vector<Case> cases = {
        {"  Design   Team ", "design-team", ""},
        {"ABC", "abc", ""},
        {"a - b", "a---b", ""},
        {"ops\tteam\nnorth", "ops-team-north", ""},
        {"ops\xE3\x80\x80team", "ops-team", ""}, // U+3000 is white space
        {"ops\xC2\x85team", "ops-team", ""},     // so is U+0085
        {"9lives", "9lives", ""},
        {"a_b", "a_b", ""},
        {std::string(80, 'x'), std::string(80, 'x'), ""},
        {"", "", empty},
        {"   \t\n", "", empty},
        {std::string(81, 'x'), "", too_long},
        {std::string(81, 'X'), "", too_long},
        {std::string(81, 'x') + "!", "", too_long},                        // length is checked before letters
        {std::string(40, 'x') + " " + std::string(40, 'x'), "", too_long}, // 81 with the joining "-"
        {"-ops", "", start},
        {"_ops", "", start},
        {"caf\xC3\xA9", "", letters},
        {"ops.team", "", letters},
        {"ops\xE2\x80\x8Bteam", "", letters}, // U+200B is no white space
        {"\xC4\xB0stanbul", "", letters},     // lower-cases to i + combining dot
        {".ops", "", letters},                // letters are checked before the start
        {"ops-", "ops-", ""},
        {"9", "9", ""},
        {"Ops_Team  North", "ops_team-north", ""},
        // Every White_Space character splits: VT, FF, CR, NBSP, U+1680, U+2000, U+200A, U+2028,
        // U+2029, U+202F and U+205F.
        {"a\x0B"
         "b\x0C"
         "c\r"
         "d\xC2\xA0"
         "e\xE1\x9A\x80"
         "f\xE2\x80\x80"
         "g\xE2\x80\x8A"
         "h\xE2\x80\xA8"
         "i\xE2\x80\xA9"
         "j\xE2\x80\xAF"
         "k\xE2\x81\x9F"
         "l",
         "a-b-c-d-e-f-g-h-i-j-k-l", ""},
        {"ops\xE1\xA0\x8Eteam", "", letters}, // U+180E is no longer white space
        {"\xE2\x84\xAA"
         "elvin",
         "kelvin", ""},                    // the Kelvin sign lower-cases to an ASCII k
        {"\xCE\x91\xCE\x92", "", letters}, // Greek capitals lower-case to Greek letters
        // The length is that of the lower-cased name: 41 capital dotted I become 82 characters.
        {[] {
             std::string t;
             // As typed this is 41 characters, within the limit, and would then fail on letters.
             // Getting the length sentence proves that lower-casing comes before counting.
             for (int i = 0; i < 41; ++i) t += "\xC4\xB0";
             return t;
         }(),
         "", too_long},
    };
    for (const auto& c : cases) {
        auto title = group_title(c.typed);
        // An empty refusal marks a case that must be accepted; otherwise the name column is not
        // looked at.
        if (c.refusal.empty()) {
            ASSERT_TRUE(title) << c.typed << ": " << title.error();
            EXPECT_EQ(*title, c.name);
        } else {
            ASSERT_FALSE(title) << c.typed;
            EXPECT_EQ(title.error(), c.refusal) << c.typed;
        }
    }
    // 80 characters of two bytes each are 160 bytes but within the limit (and then fail on letters).
    std::string wide;
    for (int i = 0; i < 80; ++i) wide += "\xC3\xA9";
    // Had bytes been counted, this would have returned the length sentence instead.
    EXPECT_EQ(group_title(wide).error(), letters);
}

// The first half shows the precedence on a single conversation: without last_at the time comes
// from the id, and once last_at is set it wins even though the id still carries a time.
TEST(WireConversationTime, LastEventElseTheIdsOwnTimeElseTheEpoch) {
    Conversation c;
    c.id = *Uuid::parse("017f22e2-79b0-7cc3-98c4-dc0c0c07398f"); // version 7
    EXPECT_EQ(conversation_time(c).to_string(), "2022-02-22T19:22:22Z");
    c.last_at = *DateTime::parse("2026-03-01T10:00:00+02:00");
    EXPECT_EQ(conversation_time(c).to_string(), "2026-03-01T08:00:00Z");

    struct Case {
        const char* id;
        const char* time;
    };
    // The version is the first digit of the third group, and only 1, 6 and 7 give a time here.
    // Version 7 opens with milliseconds since 1970: 7a2b is 123 more than 79b0, hence .123. Adding
    // one to the first group of the version 1 id moves it by 100 ns. The ffffffff-ffff-7fff id
    // would land after the year 9999, so it falls back to the epoch instead of failing.
    const std::vector<Case> cases = {
        {"c232ab00-9414-11ec-b3c8-9f6bdeced846", "2022-02-22T19:22:22Z"}, // version 1
        {"1ec9414c-232a-6b00-b3c8-9f6bdeced846", "2022-02-22T19:22:22Z"}, // version 6
        {"919108f7-52d1-4320-9bac-f847db4148a8", "1970-01-01T00:00:00Z"}, // version 4
        {"2489e9ad-2ee2-8e00-8ec9-32d5f69181c0", "1970-01-01T00:00:00Z"}, // version 8
        {"00000000-0000-0000-0000-000000000000", "1970-01-01T00:00:00Z"},
        {"ffffffff-ffff-7fff-bfff-ffffffffffff", "1970-01-01T00:00:00Z"},         // past what a date-time holds
        {"017f22e2-7a2b-7cc3-98c4-dc0c0c07398f", "2022-02-22T19:22:22.123Z"},     // version 7, milliseconds kept
        {"c232ab01-9414-11ec-b3c8-9f6bdeced846", "2022-02-22T19:22:22.0000001Z"}, // version 1, 100 ns kept
    };
    for (const auto& k : cases) {
        Conversation without;
        without.id = *Uuid::parse(k.id);
        EXPECT_EQ(conversation_time(without).to_string(), k.time) << k.id;
    }
}

} // namespace
