/*
 * Pins down what engine::Json does with text and with values built in code. Text goes through
 * `parse`, which gives either a value or an error message with line and column, and `dump` turns a
 * value back into text. Tables of cases cover the reading rules, and further tests cover nesting
 * depth, repeated keys and equality. The table tests assert that parsing went as expected before
 * they look at the value or the error. No state is shared between tests.
 */
#include <engine/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Json;

TEST(EngineJson, ReadsValuesAndWritesThemBackCompactly) {
    struct Case {
        std::string text;
        std::string compact;
    };
    const std::vector<Case> cases = {
        {"null", "null"},
        {" true ", "true"},
        {"[false, null]", "[false,null]"},
        {"0", "0"},
        {"-0", "0"},
        {"-12", "-12"},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9223372036854775808"}, // kept as an unsigned integer
        {"18446744073709551615", "18446744073709551615"},
        {"2.5", "2.5"},
        {"1e3", "1000.0"},
        {"1e-400", "0.0"},                           // too small to hold reads as zero
        {"0." + std::string(400, '0') + "1", "0.0"}, // also without an exponent
        {"-0." + std::string(400, '0') + "1e+5", "-0.0"},
        {"123e-400", "0.0"},
        {R"("a\"b\\c\/\n\t\u00e9\ud83d\ude00")", "\"a\\\"b\\\\c/\\n\\t\xC3\xA9\xF0\x9F\x98\x80\""},
        {"{\"b\": 1, \"a\": [ {} , [] ]}", "{\"b\":1,\"a\":[{},[]]}"},
        {"\n\r\t{ }\n", "{}"},
    };
    for (const auto& c : cases) {
        auto v = Json::parse(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error();
        EXPECT_EQ(v->dump(), c.compact) << c.text;
    }
}

TEST(EngineJson, WritesWithIndentationWhenAsked) {
    const Json v = Json::parse(R"({"a":[1,{"b":[],"c":"x\ty"}],"d":{},"e":null})").value();
    // Empty arrays and objects stay on one line even when indentation is on, and the tab inside
    // the string is written as an escape.
    EXPECT_EQ(v.dump(2), "{\n  \"a\": [\n    1,\n    {\n      \"b\": [],\n      \"c\": \"x\\ty\"\n    }\n  ],\n"
                         "  \"d\": {},\n  \"e\": null\n}");
    EXPECT_EQ(Json::parse("[]")->dump(4), "[]");
    // An indent of 0 is not the compact form: lines still break, only without leading spaces.
    EXPECT_EQ(Json::parse("[true]")->dump(0), "[\ntrue\n]");
}

// A point or an exponent makes a float even when the value is whole. Otherwise the range decides:
// down to -2^63 is Integer, 2^63 up to 2^64 - 1 is Unsigned, and whole numbers beyond either end
// fall back to Float.
TEST(EngineJson, KeepsIntegersApartFromFloats) {
    EXPECT_EQ(Json::parse("2")->kind(), Json::Kind::Integer);
    EXPECT_EQ(Json::parse("2.0")->kind(), Json::Kind::Float);
    EXPECT_EQ(Json::parse("1e3")->kind(), Json::Kind::Float);
    EXPECT_EQ(Json::parse("-9223372036854775808")->kind(), Json::Kind::Integer);
    EXPECT_EQ(Json::parse("9223372036854775808")->kind(), Json::Kind::Unsigned);
    EXPECT_EQ(Json::parse("-9223372036854775809")->kind(), Json::Kind::Float);
    EXPECT_EQ(Json::parse("18446744073709551616")->kind(), Json::Kind::Float);
}

TEST(EngineJson, RefusesMalformedTextWithTheFaultAndItsPlace) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nope", "expected ident at line 1 column 2"},
        {"x", "expected value at line 1 column 1"},
        {"{\"a\":1} x", "trailing characters at line 1 column 9"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{a:1}", "key must be a string at line 1 column 2"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"[1,\n2,\n", "EOF while parsing a value at line 3 column 0"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"\\ud800\\u12G4\"", "invalid escape at line 1 column 12"},
        {"\"\xC3\x28\"", "invalid UTF-8 in string at line 1 column 1"},
        {"01", "invalid number at line 1 column 2"},
        {"[-00]", "invalid number at line 1 column 4"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e3", "invalid number at line 1 column 3"},
        {".5", "expected value at line 1 column 1"},
        {"+1", "expected value at line 1 column 1"},
        {"1e400", "number out of range at line 1 column 1"},
        {"1" + std::string(400, '0'), "number out of range at line 1 column 1"},
        {"[0.0001e400]", "number out of range at line 1 column 2"},
        {"-1e99999999999999999999", "number out of range at line 1 column 1"},
        {"NaN", "expected value at line 1 column 1"},
        {"[1] // note", "trailing characters at line 1 column 5"},
    };
    for (const auto& c : cases) {
        auto v = Json::parse(c.text);
        ASSERT_FALSE(v) << c.text;
        // The whole message is compared, so a change of wording or of position counts as a change
        // of behaviour.
        EXPECT_EQ(v.error(), c.error) << c.text;
    }
}

// Half a surrogate pair escaped alone reads as U+FFFD (a name with one no longer makes a whole
// answer unreadable), and the escape after it is read on its own; a broken escape stays a fault.
TEST(EngineJson, ALoneSurrogateEscapeReadsAsTheReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string read;
    };
    const std::vector<Case> cases = {
        {R"("\ud800")", fffd},
        {R"("\udc00")", fffd},
        {R"("Ada \ud800 Lovelace")", "Ada " + fffd + " Lovelace"},
        {R"("\ud800\u0041")", fffd + "A"},
        {R"("\ud800\ud800\udc00")", fffd + "\xF0\x90\x80\x80"},
        {R"("\udc00\ud800")", fffd + fffd},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        auto v = Json::parse(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error();
        ASSERT_TRUE(v->string()) << c.text;
        EXPECT_EQ(*v->string(), c.read) << c.text;
    }
    auto member = Json::parse(R"({"name":"\ud800"})");
    ASSERT_TRUE(member);
    EXPECT_EQ(*member->text("name"), fffd);
}

TEST(EngineJson, BoundsNestingInsteadOfExhaustingTheStack) {
    // 128 open brackets are the deepest text accepted; the 129th is refused where it stands, hence
    // column 129 below.
    EXPECT_TRUE(Json::parse(std::string(128, '[') + std::string(128, ']')));
    auto deep = Json::parse(std::string(129, '[') + std::string(129, ']'));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error(), "recursion limit exceeded at line 1 column 129");
    EXPECT_FALSE(Json::parse(std::string(1'000'000, '[')));
    EXPECT_FALSE(Json::parse(std::string(500'000, '{')));
    std::string objects;
    for (int i = 0; i < 129; ++i) objects += "{\"a\":";
    // Each level adds the five characters {"a": so 128 levels fill 640 columns and the brace that
    // goes too deep is at 641. The missing closing braces don't matter, since the limit is met
    // first.
    EXPECT_EQ(Json::parse(objects).error(), "recursion limit exceeded at line 1 column 641");
}

// A value built in code may nest deeper than any text is read; it is still copied, compared,
// written and destroyed without running out of stack.
TEST(EngineJson, DeepValuesBuiltInCodeAreHandledWithoutRecursion) {
    constexpr int depth = 300'000; // far past what the stack holds of recursive frames
    Json deep;
    // Even steps wrap the value as [i, inner] and odd steps as {"k": inner}, so both containers
    // alternate all the way down to a null. Moving the inner value at each step avoids copying the
    // whole tree built so far.
    for (int i = 0; i < depth; ++i) {
        if (i % 2 == 0) {
            Json::Array elements;
            elements.emplace_back(i);
            elements.push_back(std::move(deep));
            deep = Json(std::move(elements));
        } else {
            Json::Object members;
            members.emplace_back("k", std::move(deep));
            deep = Json(std::move(members));
        }
    }
    Json copy = deep;
    EXPECT_EQ(copy, deep);
    const std::string text = copy.dump();
    EXPECT_EQ(text.size(), deep.dump().size());
    // The last step, 299999, is odd and makes an object; inside it is the array of step 299998.
    // That gives exactly these first 12 characters.
    EXPECT_EQ(text.substr(0, 12), "{\"k\":[299998");
    Json other = deep;
    // Overwriting must let go of the deep value without recursion too, not only the end of the
    // scope.
    other = Json();
    EXPECT_FALSE(copy == other);
}

TEST(EngineJson, AKeyGivenTwiceKeepsItsLastValue) {
    // The earlier member is dropped and the later one keeps its own place, so "a" now comes after
    // "b".
    auto small = Json::parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->dump(), R"({"b":2,"a":3})");

    // The same rule in a larger object: 40 different keys and then "k7" again must leave 40
    // members. Each loop step ends with a comma, which the last member relies on.
    std::string big = "{";
    for (int i = 0; i < 40; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"k7\":\"last\"}";
    auto v = Json::parse(big);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->object()->size(), 40u);
    EXPECT_EQ(*v->find("k7")->string(), "last");
}

// Member order is ignored but element order is not, and an extra member on one side makes objects
// unequal. 1 and 1.0 differ because one is an Integer and the other a Float.
TEST(EngineJson, ObjectsCompareAsSetsOfMembers) {
    EXPECT_EQ(*Json::parse(R"({"a":1,"b":[1,2]})"), *Json::parse(R"({"b":[1,2],"a":1})"));
    EXPECT_FALSE(*Json::parse(R"({"a":1})") == *Json::parse(R"({"a":1,"b":2})"));
    EXPECT_FALSE(*Json::parse("[1,2]") == *Json::parse("[2,1]"));
    EXPECT_FALSE(*Json::parse("1") == *Json::parse("1.0"));
}

} // namespace
