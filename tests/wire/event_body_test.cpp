/*
 * Checks how the free-form JSON body of an event is read as a message, a step or a membership
 * change. The event's kind decides which of said(), step() and membership() answers, and the
 * others give nothing. An unreadable body is treated leniently by the first two, which fall back
 * to a default record, and strictly by membership(), which gives nothing. The last test calls the
 * underlying read_ functions directly, where the reason for a refusal is still visible.
 */
#include "wire/read.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velmor_client::wire;

constexpr const char* A = "017f22e2-79b0-7cc3-98c4-dc0c0c07398f";
constexpr const char* B = "919108f7-52d1-4320-9bac-f847db4148a8";

// Parses text that a test expects to be valid JSON. A fatal assertion cannot be used in a function
// that returns a value, so a parse failure is recorded and a default Json is handed back.
Json json(const std::string& text) {
    auto v = Json::parse(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error());
    return v ? *v : Json();
}

// Builds an event with just the fields the body readers need for these tests; the rest keep their
// defaults.
Event event(EventKind kind, const std::string& body) {
    Event e;
    e.seq = 1;
    e.kind = kind;
    e.body = json(body);
    return e;
}

const std::string ids = std::string(R"(")") + A + R"(")";
// One well-formed entry for `opens`, giving task A and assignee B. It reads the same as the
// two-element array used in the array form below.
const std::string opens_ok = R"({"task":")" + std::string(A) + R"(","assignee":")" + B + R"("})";

TEST(WireEventBodies, MessageBodiesReadAsSaidOrAsAnEmptyOne) {
    struct Case {
        std::string body;
        Said said;
    };
    const Said empty{};
    Said full;
    full.text = "hello";
    full.to = {*Uuid::parse(A)};
    full.opens = {Opens{*Uuid::parse(A), *Uuid::parse(B)}};
    full.closes = *Uuid::parse(B);
    full.failed = true;
    // One bad field spoils the whole body: `to` set to null also discards a good text. Null is
    // fine for `closes`, which may be absent, but not for `failed`, `text` or `to`. In the array
    // form the elements are text, to, opens, closes, stopped and failed, in that order, which is
    // why the fifth is false and the sixth true for `full`.
    const std::vector<Case> cases = {
        {"null", empty},
        {"{}", empty},
        {"[]", empty},
        {R"("hello")", empty},
        {R"({"text":"hello","to":null})", empty}, // the text is lost with the rest
        {R"({"text":null})", empty},
        {R"({"text":"hello","stopped":"yes"})", empty},
        {R"({"text":"hello","opens":[{"task":")" + std::string(A) + R"("}]})", empty},
        {R"({"text":"hello","to":[")" + std::string(A) + R"("],"opens":[)" + opens_ok + R"(],"closes":")" + B +
             R"(","failed":true,"extra":{"deep":[null,1.5]}})",
         full},
        {R"(["hello",[)" + ids + R"(],[[")" + A + R"(",")" + B + R"("]],")" + B + R"(",false,true])", full},
        {R"(["hello",[],[],null,false,true,null])", empty}, // seven elements is one too many
        {R"({"text":"hello","closes":null})", Said{"hello", {}, {}, {}, false, false}},
        {R"({"text":"hello","closes":"nope"})", empty},
        {R"({"text":"hello","failed":null})", empty},
        {R"({"to":[")" + std::string(B) + R"(",")" + A + R"("],"stopped":true})",
         Said{"", {*Uuid::parse(B), *Uuid::parse(A)}, {}, {}, true, false}},
        {R"({"text":"hello","opens":[[")" + std::string(A) + R"("]]})", empty},
    };
    for (const auto& c : cases) {
        auto said = event(EventKind::Message, c.body).said();
        // Even an unreadable body must give a value here, since the kind is right; only its
        // content falls back to the empty record.
        ASSERT_TRUE(said) << c.body;
        EXPECT_EQ(*said, c.said) << c.body;
    }
}

TEST(WireEventBodies, StepBodiesReadAsStepOrAsOther) {
    struct Case {
        std::string body;
        Step step;
    };
    // An unknown type name is not an error: "thinking" and the wrongly capitalised "Plan" read as
    // Other and keep their title. A type that is no name at all, such as null or 3, fails the
    // reading, so the title is lost too. A single-key map with a null value counts as a name, but
    // two keys do not.
    const std::vector<Case> cases = {
        {"null", Step{}},
        {"{}", Step{}},
        {R"({"type":"tool_call","id":"t1","title":"Read a file","status":"completed"})",
         Step{StepKind::ToolCall, "t1", "Read a file", "completed"}},
        {R"({"type":"tool_call_update","status":"failed"})", Step{StepKind::ToolCallUpdate, {}, {}, "failed"}},
        {R"({"type":"plan"})", Step{StepKind::Plan, {}, {}, {}}},
        {R"({"type":"thinking","title":"Hmm"})", Step{StepKind::Other, {}, "Hmm", {}}},
        {R"({"type":"other","title":"Hmm"})", Step{StepKind::Other, {}, "Hmm", {}}},
        {R"({"type":"Plan","title":"Hmm"})", Step{StepKind::Other, {}, "Hmm", {}}},
        {R"({"type":{"plan":null}})", Step{StepKind::Plan, {}, {}, {}}},
        {R"({"type":null,"title":"Hmm"})", Step{}},
        {R"({"type":3,"title":"Hmm"})", Step{}},
        {R"({"title":7})", Step{}},
        {R"({"status":null,"id":null,"title":"T","more":{"x":[1]}})", Step{StepKind::Other, {}, "T", {}}},
        {R"({"type":{"plan":null,"tool_call":null}})", Step{}},
        {R"("plan")", Step{}},
        {"[]", Step{}},
        {R"(["plan","s",null,"completed"])", Step{StepKind::Plan, "s", {}, "completed"}},
        {R"(["plan","s",null,"completed",1])", Step{}},
    };
    for (const auto& c : cases) {
        auto step = event(EventKind::Step, c.body).step();
        ASSERT_TRUE(step) << c.body;
        EXPECT_EQ(*step, c.step) << c.body;
    }
}

TEST(WireEventBodies, MemberBodiesNameOneChangeOrNothing) {
    const Uuid a = *Uuid::parse(A);
    struct Case {
        std::string body;
        std::optional<Membership> membership;
    };
    // Exactly one known key with a valid UUID is needed. There is no empty membership to fall back
    // to, so naming both changes, misspelling the key or giving a bad id all yield nullopt.
    const std::vector<Case> cases = {
        {R"({"added":")" + std::string(A) + R"("})", Membership{Membership::Change::Added, a}},
        {R"({"removed":")" + std::string(A) + R"("})", Membership{Membership::Change::Removed, a}},
        {R"({"added":")" + std::string(A) + R"(","removed":")" + A + R"("})", std::nullopt},
        {R"("added")", std::nullopt},
        {R"({"added":"nobody"})", std::nullopt},
        {R"({"added":null})", std::nullopt},
        {R"({"joined":")" + std::string(A) + R"("})", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
        {"[" + ids + "]", std::nullopt},
        {"true", std::nullopt},
        {R"({"removed":5})", std::nullopt},
        {R"({"Added":")" + std::string(A) + R"("})", std::nullopt},
        {R"({"removed":{"id":")" + std::string(A) + R"("}})", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(event(EventKind::MemberChanged, c.body).membership(), c.membership) << c.body;
}

TEST(WireEventBodies, EachReaderAnswersOnlyForItsOwnKind) {
    // This body reads well as a message, so when said() gives nothing below, the kind alone is the
    // cause. The member and plan bodies play the same part for the other two readers.
    const std::string said_body = R"({"text":"hi"})";
    for (EventKind kind : {EventKind::TaskStarted, EventKind::Step, EventKind::TaskStop, EventKind::ActorChanged,
                           EventKind::MemberChanged, EventKind::Other}) {
        EXPECT_FALSE(event(kind, said_body).said()) << name(kind);
    }
    const std::string member_body = R"({"added":")" + std::string(A) + R"("})";
    for (EventKind kind : {EventKind::Message, EventKind::Step, EventKind::Other}) {
        EXPECT_FALSE(event(kind, member_body).membership()) << name(kind);
    }
    for (EventKind kind : {EventKind::Message, EventKind::MemberChanged, EventKind::Other}) {
        EXPECT_FALSE(event(kind, R"({"type":"plan"})").step()) << name(kind);
    }
    // Reading never changes the event, and a second reading gives the same.
    const Event e = event(EventKind::Message, said_body);
    // A copy taken before the readings, so that a reader altering the event would show up in the
    // last comparison.
    const Event before = e;
    EXPECT_EQ(e.said(), e.said());
    EXPECT_EQ(e, before);
}

TEST(WireEventBodies, ReadingErrorsOfTheBodyRecords) {
    struct Case {
        std::string text;
        std::string error;
    };
    // These are the reasons that said() hides behind an empty record. An Opens written as an
    // object names its missing field, while one written as an array reports its length, because
    // elements have no names.
    const std::vector<Case> said = {
        {"5", "invalid type: integer `5`, expected struct Said"},
        {R"({"to":null})", "invalid type: null, expected a sequence"},
        {R"({"opens":[{"task":")" + std::string(A) + R"("}]})", "missing field `assignee`"},
        {R"({"opens":[[")" + std::string(A) + R"("]]})", "invalid length 1, expected struct Opens with 2 elements"},
        {R"(["",[],[],null,false,false,null])", "invalid length 7, expected fewer elements in array"},
    };
    for (const auto& c : said) EXPECT_EQ(read_said(json(c.text)).error(), c.text.empty() ? "" : c.error) << c.text;
    // A bare "plan" is a valid value for a step's type but not for a whole step.
    EXPECT_EQ(read_step(json("\"plan\"")).error(), "invalid type: string \"plan\", expected struct Step");
    EXPECT_EQ(read_opens(json("{}")).error(), "missing field `task`");
    // Unlike a step's type, a membership change has no catch-all, so an unknown name is refused.
    EXPECT_EQ(read_membership(json(R"({"joined":")" + std::string(A) + R"("})")).error(),
              "unknown variant `joined`, expected `added` or `removed`");
}

} // namespace
