/*
 * Checks how parsed JSON becomes typed records, and the exact line given when it does not. One
 * large table runs each reader through a common wrapper that reduces the result to an error
 * string, so records of different types share one loop. The later tests look at the values
 * themselves: defaults, optional fields, event kinds and bodies, and ignored keys. The list tests
 * build on the same record readers and add the lookup under a key and the all-or-nothing rule.
 * Most inputs are grown from the smallest valid text of each record.
 */
#include "wire/read.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velmor_client::wire;

constexpr const char* A = "017f22e2-79b0-7cc3-98c4-dc0c0c07398f";
constexpr const char* B = "919108f7-52d1-4320-9bac-f847db4148a8";

// Separates a mistake in a test's own text from a refusal by a reader: bad JSON is reported here
// with its text. The test then goes on with a default value, so one broken row does not hide the
// rows after it.
Json json(const std::string& text) {
    auto v = Json::parse(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error());
    return v ? *v : Json();
}

// Wraps text in quotes without escaping anything, which is enough for the UUID constants it is
// given.
std::string q(const char* s) { return std::string("\"") + s + "\""; }

// The error line of a reading, or "" when it succeeds.
template <auto Reader> std::string outcome(const Json& value) {
    // The reader is a template argument, so each instance is an ordinary function of the same
    // signature whatever record it reads. That is what lets the table store them side by side; the
    // record itself is dropped.
    auto r = Reader(value);
    return r ? std::string() : r.error();
}
using Outcome = std::string (*)(const Json&);

// The four fields an actor cannot do without. Removing one gives a `missing field` line, and the
// same text serves as the nested person in the Me cases.
const std::string actor_min = R"({"id":")" + std::string(A) + R"(","kind":"person","handle":"ada","name":"Ada"})";
// The required runner fields. The list tests also use it as the good element beside a faulty one.
const std::string runner_min = R"({"id":")" + std::string(A) + R"(","name":"box","here":true})";
// The required conversation fields, leaving out the counters and flags so that their defaults can
// be observed.
const std::string conversation_min =
    R"({"id":")" + std::string(A) + R"(","kind":"group","members":[")" + std::string(B) + R"("]})";
// Other tests edit this text by searching for `"seq":1`, `"message"` and `10:00:00+02:00`, so a
// change to any of these spellings breaks them. The offset makes the expected time 08:00:00Z.
const std::string event_min =
    R"({"seq":1,"kind":"message","actor":")" + std::string(A) + R"(","at":"2026-03-01T10:00:00+02:00"})";

// The object text with further members appended (for keys the object lacks).
std::string with(const std::string& object, const std::string& extra) {
    // Drops the closing brace, then adds a comma, the members and a new brace: {"a":1} with "b":2
    // gives {"a":1,"b":2}. The object needs at least one member, since {} would become {,"b":2},
    // which is not JSON.
    return object.substr(0, object.size() - 1) + "," + extra + "}";
}

// Whole error lines are compared, so rewording a message in a reader means changing it here too. A
// value of the wrong type is reported before any missing field: {"id":7} complains about the 7,
// not about the absent kind.
TEST(WireRecords, ReadsOrRefusesEachCaseWithTheExactLine) {
    struct Case {
        // The wrapper for one reader; the row's text is parsed and passed to it in the loop at the
        // end.
        Outcome read;
        std::string text;
        std::string error; // "" when the reading succeeds
    };
    // This is 2 to the power 64, one more than an unsigned 64-bit integer holds. The parser turns
    // it into a floating point number, so the error speaks of a wrong type, whereas 4294967296
    // stays an integer and is called a wrong value.
    const std::string big = "18446744073709551616";
    // In the array form trailing optional elements may be left out, but everything up to the last
    // required one must be there. A runner therefore needs five elements, with null for the third
    // and fourth, because `here` is the fifth. The length error names the full count, six, not the
    // minimum. Fields with a default, such as `unread`, may be missing but not null, while
    // optional ones may be either. 9223372036854775808 still fits an unsigned integer and is a
    // wrong value; -9223372036854775809 fits neither kind and shows up as a rounded floating point
    // number.
    const std::vector<Case> cases = {
        // Optional fields: missing or null give nothing.
        {outcome<read_actor>, actor_min, ""},
        {outcome<read_actor>, with(actor_min, R"("owner":null,"role":null,"removed_at":null)"), ""},
        {outcome<read_actor>, R"({"id":")" + std::string(A) + R"(","kind":"person","handle":"ada"})",
         "missing field `name`"},
        {outcome<read_actor>, R"({"name":"Ada","handle":"ada"})", "missing field `id`"},
        {outcome<read_actor>, with(actor_min, R"("Kind":1,"kind ":null)"), ""},
        {outcome<read_actor>, R"({"id":")" + std::string(A) + R"(","kind":"robot","handle":"a","name":"A"})",
         "unknown variant `robot`, expected `person` or `agent`"},
        {outcome<read_actor>, R"({"id":"zz","kind":"person","handle":"a","name":"A"})",
         "invalid UUID `zz`: expected 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12"},
        {outcome<read_actor>, R"({"id":7,"kind":"person","handle":"a","name":"A"})",
         "invalid type: integer `7`, expected a UUID string"},
        {outcome<read_actor>, with(actor_min, R"("email":5)"), "invalid type: integer `5`, expected a string"},
        {outcome<read_actor>, with(actor_min, R"("removed_at":"yesterday")"),
         "invalid date-time `yesterday`: expected an RFC 3339 date and time such as 2026-01-31T09:30:00Z"},
        {outcome<read_actor>, with(actor_min, R"("role":{"admin":null})"), ""},
        {outcome<read_actor>, with(actor_min, R"("role":{"admin":1})"), "invalid type: integer `1`, expected null"},
        {outcome<read_actor>, with(actor_min, R"("role":{})"), "invalid value: map, expected map with a single key"},
        {outcome<read_actor>, with(actor_min, R"("role":true)"),
         "invalid type: boolean `true`, expected `admin` or `member`"},
        // The array form.
        {outcome<read_actor>, "[" + q(A) + ",\"person\",\"ada\",\"Ada\"]", ""},
        {outcome<read_actor>, "[" + q(A) + ",\"person\",\"ada\"]",
         "invalid length 3, expected struct Actor with 11 elements"},
        {outcome<read_actor>, "[" + q(A) + ",\"person\",\"ada\",\"Ada\",null,null,null,null,null,null,null,null]",
         "invalid length 12, expected struct Actor with 11 elements"},
        {outcome<read_actor>, "[" + q(A) + ",\"person\",\"ada\",null]", "invalid type: null, expected a string"},
        {outcome<read_actor>,
         "[" + q(A) + ",\"agent\",\"bot\",\"Bot\"," + q(B) + "," + q(B) +
             R"(,"h","m","admin","2026-01-01T00:00:00Z","e@x.y"])",
         ""},
        {outcome<read_actor>, "[" + q(A) + ",\"person\",\"ada\",\"Ada\",null,null,null,null,null,null,null]", ""},
        // A value that does not convert ends the reading before absent keys are counted; absent
        // keys are named in field order, not in the order the object gives its members.
        {outcome<read_actor>, R"({"id":7})", "invalid type: integer `7`, expected a UUID string"},
        {outcome<read_actor>, R"({"name":"Ada","kind":"agent"})", "missing field `id`"},
        {outcome<read_actor>, with(actor_min, R"("role":{"admin":null,"member":null})"),
         "invalid value: map, expected map with a single key"},
        {outcome<read_actor>, with(actor_min, R"("role":"Admin")"),
         "unknown variant `Admin`, expected `admin` or `member`"},
        {outcome<read_actor>, with(actor_min, R"("kind":{"agent":null})"), ""},
        {outcome<read_actor>, "\"ada\"", "invalid type: string \"ada\", expected struct Actor"},
        {outcome<read_actor>, "null", "invalid type: null, expected struct Actor"},
        {outcome<read_actor>, "2.5", "invalid type: floating point `2.5`, expected struct Actor"},
        // Invite.
        {outcome<read_invite>,
         R"({"id":")" + std::string(A) +
             R"(","email":"a@b.c","role":"owner","state":"open","expires_at":"2026-01-01T00:00:00Z"})",
         "unknown variant `owner`, expected `admin` or `member`"},
        {outcome<read_invite>, R"({"id":")" + std::string(A) + R"(","email":"a@b.c","role":"member","state":"open"})",
         "missing field `expires_at`"},
        {outcome<read_invite>, "[" + q(A) + R"(,"a@b.c","member","open","2026-01-01T00:00:00Z"])", ""},
        {outcome<read_invite>, "[" + q(A) + R"(,"a@b.c","member","open"])",
         "invalid length 4, expected struct Invite with 5 elements"},
        // Runner.
        {outcome<read_runner>, runner_min, ""},
        {outcome<read_runner>, R"({"id":")" + std::string(A) + R"(","name":"box"})", "missing field `here`"},
        {outcome<read_runner>, R"({"id":")" + std::string(A) + R"(","name":"box","here":1})",
         "invalid type: integer `1`, expected a boolean"},
        {outcome<read_runner>, "\"box\"", "invalid type: string \"box\", expected struct Runner"},
        {outcome<read_runner>, "[" + q(A) + R"(,"box",null,null])",
         "invalid length 4, expected struct Runner with 6 elements"},
        {outcome<read_runner>, "[" + q(A) + R"(,"box",null,null,true])", ""},
        {outcome<read_runner>, "[" + q(A) + R"(,"box",null,"2026-01-01T00:00:00Z",false,"2026-01-02T00:00:00Z"])", ""},
        {outcome<read_runner>, "[" + q(A) + R"(,"box",null,null,true,null,null])",
         "invalid length 7, expected struct Runner with 6 elements"},
        {outcome<read_runner>, "[" + q(A) + R"(,"box",null,null,null])", "invalid type: null, expected a boolean"},
        {outcome<read_runner>, R"({"here":true})", "missing field `id`"},
        // Conversation: defaults, but null is no default.
        {outcome<read_conversation>, conversation_min, ""},
        {outcome<read_conversation>, with(conversation_min, R"("unread":null)"),
         "invalid type: null, expected an unsigned 32-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("unread":4294967295)"), ""},
        {outcome<read_conversation>, with(conversation_min, R"("unread":4294967296)"),
         "invalid value: integer `4294967296`, expected an unsigned 32-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("unread":-1)"),
         "invalid value: integer `-1`, expected an unsigned 32-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("unread":1.5)"),
         "invalid type: floating point `1.5`, expected an unsigned 32-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("unread":)" + big),
         "invalid type: floating point `18446744073709551616.0`, expected an unsigned 32-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("left":0)"),
         "invalid type: integer `0`, expected a boolean"},
        {outcome<read_conversation>, with(conversation_min, R"("left":"true")"),
         "invalid type: string \"true\", expected a boolean"},
        {outcome<read_conversation>, with(conversation_min, R"("title":null)"), ""},
        {outcome<read_conversation>, R"({"id":")" + std::string(A) + R"(","kind":"channel","members":[]})",
         "unknown variant `channel`, expected `dm` or `group`"},
        {outcome<read_conversation>, R"({"id":")" + std::string(A) + R"(","kind":"dm","members":null})",
         "invalid type: null, expected a sequence"},
        {outcome<read_conversation>, R"({"id":")" + std::string(A) + R"(","kind":"dm","members":[")" + A + R"(",1]})",
         "invalid type: integer `1`, expected a UUID string"},
        {outcome<read_conversation>, R"({"id":")" + std::string(A) + R"(","kind":"dm"})", "missing field `members`"},
        {outcome<read_conversation>, with(conversation_min, R"("left":null)"),
         "invalid type: null, expected a boolean"},
        {outcome<read_conversation>, with(conversation_min, R"("last_seq":null)"),
         "invalid type: null, expected a signed 64-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("last_read_seq":"3")"),
         "invalid type: string \"3\", expected a signed 64-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("last_seq":-9223372036854775809)"),
         "invalid type: floating point `-9223372036854775808.0`, expected a signed 64-bit integer"},
        {outcome<read_conversation>, with(conversation_min, R"("last_at":"2026-03-01T10:00:00")"),
         "invalid date-time `2026-03-01T10:00:00`: expected an offset such as Z or +02:00"},
        {outcome<read_conversation>, "[" + q(A) + R"(,"dm",null,[]])", ""},
        {outcome<read_conversation>, "[" + q(A) + R"(,"dm",null])",
         "invalid length 3, expected struct Conversation with 9 elements"},
        {outcome<read_conversation>, "[" + q(A) + R"(,"dm","t",[],5,null,4,1,true])", ""},
        {outcome<read_conversation>, "[" + q(A) + R"(,"dm","t",[],5,null,4,1,true,null])",
         "invalid length 10, expected struct Conversation with 9 elements"},
        // Task.
        {outcome<read_task>, "[" + q(A) + "," + q(A) + "," + q(B) + "," + q(B) + ",null,\"running\",3]", ""},
        {outcome<read_task>, "[" + q(A) + "," + q(A) + "," + q(B) + "," + q(B) + ",null,\"running\"]",
         "invalid length 6, expected struct Task with 9 elements"},
        {outcome<read_task>, "[" + q(A) + "," + q(A) + "," + q(B) + "," + q(B) + ",null,\"paused\",3]",
         "unknown variant `paused`, expected one of `open`, `running`, `closed`"},
        {outcome<read_task>,
         R"({"id":")" + std::string(A) + R"(","conversation":")" + A + R"(","waiter":")" + B + R"(","assignee":")" + B +
             R"(","state":"closed","closed_seq":4})",
         "missing field `opened_seq`"},
        {outcome<read_task>, "[" + q(A) + "," + q(A) + "," + q(B) + "," + q(B) + ",null,\"closed\",3,4,null]", ""},
        {outcome<read_task>, "[" + q(A) + "," + q(A) + "," + q(B) + "," + q(B) + ",null,\"closed\",3,4.0]",
         "invalid type: floating point `4.0`, expected a signed 64-bit integer"},
        {outcome<read_task>, "[" + q(A) + "," + q(A) + "," + q(B) + "," + q(B) + ",null,\"closed\",3,4,null,null]",
         "invalid length 10, expected struct Task with 9 elements"},
        {outcome<read_task>, R"({"state":"open","id":")" + std::string(A) + R"("})", "missing field `conversation`"},
        // Event: integer sequence numbers only.
        {outcome<read_event>, event_min, ""},
        {outcome<read_event>,
         R"({"seq":2.0,"kind":"message","actor":")" + std::string(A) + R"(","at":"2026-03-01T10:00:00Z"})",
         "invalid type: floating point `2.0`, expected a signed 64-bit integer"},
        {outcome<read_event>,
         R"({"seq":1e3,"kind":"message","actor":")" + std::string(A) + R"(","at":"2026-03-01T10:00:00Z"})",
         "invalid type: floating point `1000.0`, expected a signed 64-bit integer"},
        {outcome<read_event>,
         R"({"seq":9223372036854775807,"kind":"message","actor":")" + std::string(A) +
             R"(","at":"2026-03-01T10:00:00Z"})",
         ""},
        {outcome<read_event>,
         R"({"seq":9223372036854775808,"kind":"message","actor":")" + std::string(A) +
             R"(","at":"2026-03-01T10:00:00Z"})",
         "invalid value: integer `9223372036854775808`, expected a signed 64-bit integer"},
        {outcome<read_event>,
         R"({"seq":-9223372036854775808,"kind":"message","actor":")" + std::string(A) +
             R"(","at":"2026-03-01T10:00:00Z"})",
         ""},
        {outcome<read_event>, R"({"seq":1,"kind":5,"actor":")" + std::string(A) + R"(","at":"2026-03-01T10:00:00Z"})",
         "invalid type: integer `5`, expected one of `message`, `task.started`, `step`, `task.stop`, `actor.changed`, "
         "`member.changed`"},
        {outcome<read_event>, R"({"seq":1,"kind":"message","actor":")" + std::string(A) + R"("})",
         "missing field `at`"},
        {outcome<read_event>, R"({"kind":"message"})", "missing field `seq`"},
        {outcome<read_event>, with(event_min, R"("conversation":null,"task":null,"body":null)"), ""},
        {outcome<read_event>, with(event_min, R"("task":"nope")"),
         "invalid UUID `nope`: expected 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12"},
        {outcome<read_event>,
         R"({"seq":-9223372036854775809,"kind":"message","actor":")" + std::string(A) +
             R"(","at":"2026-03-01T10:00:00Z"})",
         "invalid type: floating point `-9223372036854775808.0`, expected a signed 64-bit integer"},
        {outcome<read_event>,
         R"({"seq":1,"kind":null,"actor":")" + std::string(A) + R"(","at":"2026-03-01T10:00:00Z"})",
         "invalid type: null, expected one of `message`, `task.started`, `step`, `task.stop`, `actor.changed`, "
         "`member.changed`"},
        {outcome<read_event>, "[1,\"step\",null," + q(A) + ",null,{\"type\":\"plan\"},\"2026-03-01T10:00:00Z\"]", ""},
        {outcome<read_event>, "[1,\"step\",null," + q(A) + ",null,{}]",
         "invalid length 6, expected struct Event with 7 elements"},
        // Me.
        {outcome<read_me>, R"({"person":)" + actor_min + "}", ""},
        {outcome<read_me>, R"({"person":)" + actor_min + R"(,"org_slug":null})",
         "invalid type: null, expected a string"},
        {outcome<read_me>, R"({"org_slug":"x"})", "missing field `person`"},
        {outcome<read_me>, R"({"person":{"id":")" + std::string(A) + R"("}})", "missing field `kind`"},
        {outcome<read_me>, "[" + actor_min + "]", ""},
        {outcome<read_me>, "[]", "invalid length 0, expected struct Me with 3 elements"},
        {outcome<read_me>, "[" + actor_min + R"(,"s","n",null])",
         "invalid length 4, expected struct Me with 3 elements"},
        {outcome<read_me>, R"({"person":"ada"})", "invalid type: string \"ada\", expected struct Actor"},
        {outcome<read_me>, R"({"person":null})", "invalid type: null, expected struct Actor"},
        {outcome<read_me>, "true", "invalid type: boolean `true`, expected struct Me"},
    };
    // A reader that wrongly succeeds shows up as an empty string against the expected line, so one
    // comparison covers both outcomes. It is not fatal, and the remaining rows still run.
    for (const auto& c : cases) EXPECT_EQ(c.read(json(c.text)), c.error) << c.text;
}

TEST(WireRecords, OptionalFieldsHoldNothingAndDefaultsApply) {
    // The reference record for this test: the variants below are compared with it as a whole, so a
    // field that read differently would be noticed without being named.
    auto actor = read_actor(json(actor_min));
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->id.to_string(), A);
    EXPECT_EQ(actor->kind, ActorKind::Person);
    EXPECT_EQ(actor->handle, "ada");
    EXPECT_EQ(actor->name, "Ada");
    // One optional that holds a value is enough to fail this, though the message will not say
    // which.
    EXPECT_FALSE(actor->owner || actor->runner || actor->harness || actor->model || actor->role || actor->removed_at ||
                 actor->email);
    // An explicit null must leave the same record as a missing key, not some separate "set to
    // null" state.
    EXPECT_EQ(*read_actor(json(with(actor_min, R"("owner":null)"))), *actor);
    // Four elements are enough in the array form, and the seven left out read like absent keys.
    EXPECT_EQ(*read_actor(json("[" + q(A) + ",\"person\",\"ada\",\"Ada\"]")), *actor);

    // Fills a mix of optional fields, out of field order, to show that keys are matched by name.
    // The time 00:00 at -01:00 is 01:00 in UTC.
    auto full = read_actor(json(with(actor_min, R"("owner":")" + std::string(B) +
                                                    R"(","role":"member","email":"a@b.c",)"
                                                    R"("removed_at":"2026-01-01T00:00:00-01:00","model":"m")")));
    ASSERT_TRUE(full);
    // Unlike the comparisons below, this dereferences the optional, so the owner must be present
    // for it to run at all.
    EXPECT_EQ(full->owner->to_string(), B);
    // Comparing an optional with a plain value is true only when it holds that value, so presence
    // needs no check of its own here.
    EXPECT_EQ(full->role, Role::Member);
    EXPECT_EQ(full->email, "a@b.c");
    EXPECT_EQ(full->model, "m");
    EXPECT_EQ(full->removed_at->to_string(), "2026-01-01T01:00:00Z");

    auto conversation = read_conversation(json(conversation_min));
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->kind, ConversationKind::Group);
    EXPECT_EQ(conversation->members.size(), 1u);
    // The counters are plain numbers, so a reader of the record cannot tell an absent key from one
    // sent as 0.
    EXPECT_EQ(conversation->last_seq, 0);
    EXPECT_EQ(conversation->last_read_seq, 0);
    EXPECT_EQ(conversation->unread, 0u);
    EXPECT_FALSE(conversation->left);
    // A title is optional rather than defaulted: without the key there is no title, not an empty
    // one.
    EXPECT_FALSE(conversation->title);
    // 4294967295 is the largest unsigned 32-bit value and must come through unchanged; the table
    // above refuses the next one.
    EXPECT_EQ(read_conversation(json(with(conversation_min, R"("unread":4294967295)")))->unread, 4294967295u);

    auto me = read_me(json(R"({"person":)" + actor_min + "}"));
    ASSERT_TRUE(me);
    // The nested person goes through the same rules as an actor read alone, so the two are equal.
    EXPECT_EQ(me->person, *actor);
    // The organisation fields default to empty strings. They are not optional, which is why the
    // table expects null to be refused for `org_slug`.
    EXPECT_EQ(me->org_slug, "");
    EXPECT_EQ(me->org_name, "");
}

TEST(WireRecords, EventsKeepTheirBodyAndUnknownKindsReadAsOther) {
    auto e = read_event(json(event_min));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->seq, 1);
    EXPECT_EQ(e->kind, EventKind::Message);
    // A missing body is held as JSON null, so code that looks at it needs no separate test for
    // absence.
    EXPECT_TRUE(e->body.is_null());
    EXPECT_FALSE(e->conversation);
    EXPECT_EQ(e->at.to_string(), "2026-03-01T08:00:00Z");
    EXPECT_EQ(e->at, *DateTime::parse("2026-03-01T08:00:00Z"));
    // With the body given as null the whole event is equal, so the two spellings cannot be told
    // apart after reading.
    EXPECT_EQ(*read_event(json(with(event_min, R"("body":null)"))), *e);

    std::string precise = event_min;
    // The old time is 14 characters long. At an offset of -07:30 the time 01:02:03 becomes
    // 08:32:03 in UTC, and the leading zeros of the fraction count: 000000007 is 7 nanoseconds,
    // not 7 tenths.
    precise.replace(precise.find("10:00:00+02:00"), 14, "01:02:03.000000007-07:30");
    auto late = read_event(json(precise));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->at.to_string(), "2026-03-01T08:32:03.000000007Z");
    EXPECT_EQ(late->at.nanos, 7u);

    // The body carries a key that no message field takes, and a nested null, to show that reading
    // an event does not interpret or trim it.
    auto body = R"({"text":"hi","weird":[1,{"x":null}]})";
    auto with_body = read_event(json(with(event_min, std::string(R"("body":)") + body)));
    ASSERT_TRUE(with_body);
    // Compared as parsed JSON, so spacing in the text would make no difference.
    EXPECT_EQ(with_body->body, json(body));

    // Kinds are matched exactly, including case, and even an empty string is an unknown name. The
    // table above shows the limit of this leniency: a kind that is a number or null fails the
    // whole event.
    for (const char* kind : {"Message", "poll", "", "task.Started"}) {
        std::string text = event_min;
        // The search includes the quotes, so 9 characters are replaced: seven letters and two
        // quotes. Leaving out the quotes would work as well for "message" but would hide that the
        // empty kind is still a string.
        text.replace(text.find("\"message\""), 9, std::string("\"") + kind + "\"");
        auto other = read_event(json(text));
        ASSERT_TRUE(other) << kind;
        EXPECT_EQ(other->kind, EventKind::Other) << kind;
    }
    // Each known name with its kind. The loop checks both directions, so a new kind has to be
    // added to the reader and to name() and belongs in this list too.
    const std::vector<std::pair<const char*, EventKind>> kinds = {{"message", EventKind::Message},
                                                                  {"task.started", EventKind::TaskStarted},
                                                                  {"step", EventKind::Step},
                                                                  {"task.stop", EventKind::TaskStop},
                                                                  {"actor.changed", EventKind::ActorChanged},
                                                                  {"member.changed", EventKind::MemberChanged}};
    for (const auto& [text, kind] : kinds) {
        // The text becomes a JSON string value directly, without parsing, so it needs no quotes of
        // its own.
        EXPECT_EQ(*read_event_kind(Json(text)), kind);
        EXPECT_EQ(name(kind), text);
    }
    // A map with one key and a null value stands for the name in that key. "poll" is unknown, so
    // it gives the catch-all kind just as the plain string would.
    EXPECT_EQ(*read_event_kind(json(R"({"poll":null})")), EventKind::Other);
}

TEST(WireRecords, ValuesUnderUnknownKeysAreNeverExamined) {
    // Deep, odd or huge values under keys no field takes do not make the record fail.
    auto r = read_runner(json(with(runner_min, R"("extra":{"a":[1,2,{"b":null}]},"Here":"nope","ID":1e300)")));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->here);
}

TEST(WireLists, ReadTheMemberUnderTheKeyWholeOrNotAtAll) {
    // A runner without its required `here`. Placed second in a list, it shows that one bad element
    // discards the good one before it.
    const std::string no_here = R"({"id":")" + std::string(B) + R"(","name":"b"})";
    struct Case {
        std::string reply;
        std::string error;
        // Looked at only when the list is read; the failing rows put 0 there as a filler.
        std::size_t count;
    };
    // A missing key and a reply that is not an object both look like null, so `{}` and `[1,2]`
    // give the same line as an explicit null. An empty list is a success with no elements, and
    // must not be confused with these.
    const std::vector<Case> cases = {
        {"{}", "invalid type: null, expected a sequence", 0},
        {R"({"runners":null})", "invalid type: null, expected a sequence", 0},
        {R"({"runners":{}})", "invalid type: map, expected a sequence", 0},
        {R"({"runners":[]})", "", 0},
        {R"({"runners":[)" + runner_min + "," + runner_min + "]}", "", 2},
        {R"({"runners":[)" + runner_min + "," + no_here + "]}", "missing field `here`", 0},
        {"[1,2]", "invalid type: null, expected a sequence", 0},
    };
    for (const auto& c : cases) {
        const Json reply = json(c.reply);
        // Kept to prove that looking up a key, above all a missing one, does not add it to the
        // reply.
        const Json before = reply;
        auto list = list_runners(reply, "runners");
        // The error is read only when there is no list, and the element's own message comes
        // through without its position.
        EXPECT_EQ(list ? "" : list.error(), c.error) << c.reply;
        // A wrongly refused list has been reported by the line above, so skipping the count here
        // hides nothing and avoids dereferencing a failed result.
        if (list) {
            EXPECT_EQ(list->size(), c.count);
        }
        EXPECT_EQ(reply, before);
    }

    auto actors = list_actors(json(R"({"people":[)" + actor_min + "]}"), "people");
    ASSERT_TRUE(actors);
    EXPECT_EQ(actors->front().handle, "ada");
    // The same reply under a key it does not have: the caller's key decides, and no other list is
    // taken in its place.
    EXPECT_FALSE(list_actors(json(R"({"people":[)" + actor_min + "]}"), "actors"));
    EXPECT_EQ(list_conversations(json(R"({"conversations":[)" + conversation_min + "]}"), "conversations")->size(), 1u);
    // The same event twice gives two entries, so equal sequence numbers are not merged.
    EXPECT_EQ(list_events(json(R"({"events":[)" + event_min + "," + event_min + "]}"), "events")->size(), 2u);
    std::string second = event_min;
    // Replaces the 7 characters of `"seq":1` to make a later event, which is then put first in the
    // reply.
    second.replace(second.find("\"seq\":1"), 7, "\"seq\":2");
    auto ordered = list_events(json(R"({"events":[)" + second + "," + event_min + "]}"), "events");
    ASSERT_TRUE(ordered);
    // The reply's order is kept: 2 stays before 1, so a caller that needs ascending numbers has to
    // sort for itself.
    EXPECT_EQ(ordered->at(0).seq, 2);
    EXPECT_EQ(ordered->at(1).seq, 1);
    EXPECT_EQ(list_invites(json(R"({"invites":[]})"), "invites")->size(), 0u);
    // The task is written in the array form to show that list elements may use it as well. Seven
    // elements are the fewest a task can have, with the state sixth and the last two optional ones
    // left out.
    EXPECT_EQ(list_tasks(json(R"({"tasks":[["1ec9414c-232a-6b00-b3c8-9f6bdeced846",")" + std::string(A) + "\",\"" + A +
                              "\",\"" + B + R"(",null,"open",1]]})"),
                         "tasks")
                  ->front()
                  .state,
              TaskState::Open);
}

} // namespace
