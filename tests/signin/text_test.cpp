/*
 * Checks the sign-in text helpers, chiefly with tables: a test walks an array of inputs and
 * expected results and compares them with EXPECT_EQ, so one failing row doesn't hide the rows
 * after it, and the failing input is printed between guillemets. Random ids and trimming are
 * checked directly, since the first have no fixed answer. The tests share no state and can run in
 * any order.
 */
#include "signin/text.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <engine/base64.hpp>

namespace signin = velmor_client::signin;

namespace {

// A row for helpers that return a plain string. Tests whose helper may return nothing declare
// their own row with an optional result.
struct Case {
    std::string in;
    std::string out;
};

TEST(SigninText, AddressAddsTheSchemeAndDropsSlashes) {
    const Case cases[] = {
        {"  192.0.2.7/  ", "https://192.0.2.7"},
        {"localhost:8080", "http://localhost:8080"},
        {"localhost", "http://localhost"},
        {"localhost/path", "http://localhost/path"},
        {"127.0.0.1:3000//", "http://127.0.0.1:3000"},
        {"127.255.3.4", "http://127.255.3.4"},
        {"[::1]:7000", "http://[::1]:7000"},
        {"http://192.0.2.7:7000/", "http://192.0.2.7:7000"},
        {"HTTPS://Example.test", "HTTPS://Example.test"},
        {"LOCALHOST", "https://LOCALHOST"},
        {"127", "https://127"},
        {"localhos", "https://localhos"},
        {"", "https://"},
        {" \t//\n", "https://"},
        {"\u00a0kestrune.example\u3000", "https://kestrune.example"},
        // Loopback is the exact host, never a prefix of another name.
        {"localhost.evil.example", "https://localhost.evil.example"},
        {"localhostevil.example:80", "https://localhostevil.example:80"},
        {"127.0.0.1.evil.example", "https://127.0.0.1.evil.example"},
        {"127.evil.example", "https://127.evil.example"},
        {"127.0.0.256", "https://127.0.0.256"},
        {"128.0.0.1", "https://128.0.0.1"},
        {"[::1].evil", "https://[::1].evil"},
        {"[::2]:80", "https://[::2]:80"},
    };
    for (const auto& c : cases) EXPECT_EQ(signin::address(c.in), c.out) << "«" << c.in << "»";
}

TEST(SigninText, InviteLinkSplitsAddressAndCode) {
    using L = signin::InviteLink;
    struct C {
        std::string in;
        std::optional<L> out;
    };
    // The split is at the first "#invite=", so a second one stays in the code. Trailing slashes
    // and repeated "/v1/sign-in" endings come off the address, which gains no scheme here. If
    // either side is then empty, the result is nullopt.
    const C cases[] = {
        {"https://192.0.2.7/v1/sign-in#invite=abc", L{"https://192.0.2.7", "abc"}},
        {"  https://192.0.2.7/v1/sign-in/#invite= abc  ", L{"https://192.0.2.7", "abc"}},
        {"https://192.0.2.7/v1/sign-in/v1/sign-in#invite=x", L{"https://192.0.2.7", "x"}},
        {"https://192.0.2.7//#invite=x#invite=y", L{"https://192.0.2.7", "x#invite=y"}},
        {"192.0.2.7#invite=x", L{"192.0.2.7", "x"}},
        {"#invite=abc", std::nullopt},
        {"/v1/sign-in#invite=abc", std::nullopt},
        {"https://192.0.2.7#invite=", std::nullopt},
        {"https://192.0.2.7#invite= \t", std::nullopt},
        {"https://192.0.2.7/v1/sign-in", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(signin::invite_link(c.in), c.out) << "«" << c.in << "»";
}

TEST(SigninText, MailedCodeDropsBlanksAndDashes) {
    struct C {
        std::string in;
        std::optional<std::string> out;
    };
    // The unbroken 25-character row is refused as a whole: dropping its dash first would leave 24
    // characters, a length the row of 24 letters shows is accepted. Outer blanks don't change
    // that, but a blank inside or a non-ASCII letter does, and then blanks and dashes are dropped
    // as usual.
    const C cases[] = {
        {"123-456", "123456"},
        {" 12 34 56 ", "123456"},
        {"12\t34\n56", "123456"},
        {"AbC-dEf", "AbCdEf"},
        {std::string(24, 'a'), std::string(24, 'a')},
        {"abcdefghij0123456789-_.~X", std::nullopt},
        {"  abcdefghij0123456789-_.~X  ", std::nullopt},
        {"abcdefghij 0123456789-_.~X", "abcdefghij0123456789_.~X"},
        {"abcdefghij0123456789-_.~\u00e9", "abcdefghij0123456789_.~\u00e9"},
        {"12\u2003-34", "1234"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(signin::mailed_code(c.in), c.out) << "«" << c.in << "»";
}

// Only the middle part varies, so it alone decides what the mailbox test gets.
std::string token_with(const std::string& payload) { return "eyJhbGciOiJub25lIn0." + payload + ".sig"; }

TEST(SigninText, MailboxReadsTheEmailClaim) {
    // Returned when the claim is missing, is not a string or can't be decoded. An empty email is
    // still a string, so it comes back empty instead.
    const std::string fallback = "your email";
    const Case cases[] = {
        {token_with(engine::base64::encode_url(R"({"email":"ana@example.com"})")), "ana@example.com"},
        {token_with(engine::base64::encode_url(R"({"email":""})")), ""},
        {"x." + engine::base64::encode_url(R"({"email":"one@dot.example"})"), "one@dot.example"},
        {token_with(engine::base64::encode_url(R"({"email":7})")), fallback},
        {token_with(engine::base64::encode_url(R"({"name":"Ana"})")), fallback},
        {token_with(engine::base64::encode_url(R"(["email"])")), fallback},
        {token_with(engine::base64::encode_url("not json")), fallback},
        // {"email":"a"} is 13 bytes: base64 needs one "=" of padding, which is refused.
        {token_with(engine::base64::encode_url(R"({"email":"a"})") + "="), fallback},
        {token_with("eyJlbWFpbCI6ImE+In0"), fallback},
        {token_with("eyJlbWFpbCI6ImE/In0"), fallback},
        // Non-zero bits after the last whole byte.
        {token_with("eyJlbWFpbCI6ImEifR"), fallback},
        {"no-dots-here", fallback},
        {"", fallback},
    };
    // Pins the valid spelling that the hand-written row ending in "R" departs from. 13 bytes are
    // 104 bits, and 18 characters carry 108, so four bits are spare: "Q" leaves them zero, "R"
    // sets one.
    EXPECT_EQ(engine::base64::encode_url(R"({"email":"a"})"), "eyJlbWFpbCI6ImEifQ");
    for (const auto& c : cases) EXPECT_EQ(signin::mailbox(c.in), c.out) << "«" << c.in << "»";
}

TEST(SigninText, SlugForDecomposesAndDashes) {
    // Letters are decomposed first, and each run of other characters becomes one dash, trimmed at
    // the ends. "Renée" turns into e, accent, e and so "rene-e", while the accent ending "José"
    // leaves no dash. In the last row the cut at 63 would end on the dash, so trimming it leaves
    // 62.
    const Case cases[] = {
        {"Acme Inc.", "acme-inc"},
        {"  --Hello__World--  ", "hello-world"},
        {"José", "jose"},
        {"Renée", "rene-e"},
        {"Café Bar", "cafe-bar"},
        {"Straße", "stra-e"},
        {"Ångström Labs", "a-ngstro-m-labs"},
        {"\ufb01le", "file"},
        {"\u216b", "xii"},
        {"\u6771\u4eac", ""},
        {"", ""},
        {std::string(70, 'x'), std::string(63, 'x')},
        {std::string(62, 'x') + " y", std::string(62, 'x')},
    };
    for (const auto& c : cases) EXPECT_EQ(signin::slug_for(c.in), c.out) << "«" << c.in << "»";
}

TEST(SigninText, RandomIsTwoFreshVersionFourUuids) {
    // Two UUIDs of 32 hex digits without dashes: 12 digits, the version 4, 3 digits, a variant
    // digit from 8 to b, then 15 more.
    const std::regex shape("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
    std::string first = signin::random();
    std::string second = signin::random();
    EXPECT_NE(first, second);
    for (const auto& text : {first, second}) {
        EXPECT_EQ(text.size(), 64u);
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
    }
}

TEST(SigninText, TrimRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(signin::trim("\u2028\t a b \u0085\u202f"), "a b");
    EXPECT_EQ(signin::trim("\u200b a"), "\u200b a"); // zero-width space is not White_Space
    // A lone 0xff byte is not valid UTF-8. It must come through unchanged while the blanks around
    // it still go.
    EXPECT_EQ(signin::trim(" \xff "), "\xff");
}

} // namespace
