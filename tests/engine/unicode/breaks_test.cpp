// Upper-casing, line-break opportunities and word boundaries, as ICU's rules give them.
#include <engine/unicode.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::unicode;

namespace {

// Compares upper-casing, line breaking and word selection with tables of expected results, mostly
// for text where a byte-by-byte or ASCII approach would go wrong. Breaks and word bounds are byte
// offsets into UTF-8, so a character of several bytes moves every offset after it. The line
// breaker is also run repeatedly on one object and one output vector, to show that nothing carries
// over between texts.
TEST(Upper, UsesTheFullMapping) {
    struct Case {
        const char* text;
        const char* upper;
    };
    // Literals are split after an escape because a hex escape takes in every hex digit that
    // follows: \x9F directly before e would read as one longer number.
    const Case cases[] = {
        {"stra\xC3\x9F"
         "e",
         "STRASSE"}, // ß becomes two letters
        {"\xEF\xAC\x81"
         "ne",
         "FINE"},   // the ﬁ ligature becomes F and I
        {"i", "I"}, // language-neutral: no dotted İ
        {"\xC5\x89", "\xCA\xBC"
                     "N"}, // ŉ becomes ʼN
        {"caf\xC3\xA9 42!", "CAF\xC3\x89 42!"},
        {"", ""},
        {"ALREADY", "ALREADY"},
    };
    // The result can be longer than its input: ŉ is 2 bytes, ʼN is 3.
    for (const Case& c : cases) EXPECT_EQ(upper(c.text), c.upper) << c.text;
}

TEST(LineBreaks, FollowTheUnicodeRules) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> breaks;
    };
    // Each offset is where a next line could start, and the end of a non-empty text is listed too:
    // "hello world" gives 6, after the space, and 11, its length.
    const Case cases[] = {
        {"after spaces", "hello world", {6, 11}},
        {"spaces stay on the line", "x  y", {3, 4}},
        {"between ideographs, not before the full stop", "日本語。", {3, 6, 12}},
        {"after a hyphen", "well-known", {5, 10}},
        {"after the slashes of an address, not at its dots", "https://example.com/a", {8, 20, 21}},
        {"an emoji with its skin tone stays whole",
         "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
         "b",
         {1, 9, 10}},
        {"a joined emoji sequence stays whole",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 c",
         {19, 20}},
        {"no break at a no-break space",
         "a\xC2\xA0"
         "b c",
         {5, 6}},
        {"numbers keep their separators", "1,000.5 $20", {8, 11}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(line_breaks(c.text), c.breaks) << c.what;
}

TEST(LineBreaks, OneBreakerServesManyTexts) {
    LineBreaker breaker;
    // The stale 99 must be gone after the first call, which shows that results replace the
    // vector's contents instead of being appended.
    std::vector<std::size_t> out{99};
    breaker.breaks("a b", out);
    EXPECT_EQ(out, (std::vector<std::size_t>{2, 3}));
    breaker.breaks("", out);
    EXPECT_TRUE(out.empty());
    const std::string bad = "ab\xFF\xFE cd"; // ill-formed bytes neither crash nor stop it
    breaker.breaks(bad, out);
    ASSERT_FALSE(out.empty());
    // Only the last break is pinned down: it must still be the full length of 7 bytes, so no text
    // is lost after the bad ones.
    EXPECT_EQ(out.back(), bad.size());
}

TEST(WordAt, SelectsTheWordUnderAByte) {
    // ö fills bytes 8 and 9, which puts the hyphen at 13, the double space at 18 and 日本 at 20 to
    // 26.
    const std::string text = "Hello, w\xC3\xB6rld-wide  \xE6\x97\xA5\xE6\x9C\xAC"; // … wörld-wide  日本
    struct Case {
        std::size_t at;
        std::string word;
    };
    const Case cases[] = {
        {0, "Hello"},
        {4, "Hello"},
        {5, ","},
        {6, " "},
        {7, "w\xC3\xB6rld"},
        {9, "w\xC3\xB6rld"}, // inside the two bytes of ö
        {13, "-"},
        {14, "wide"},
        {18, "  "},
        {20, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {text.size(), "\xE6\x97\xA5\xE6\x9C\xAC"}, // at the end: the word before it
        {text.size() + 5, "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases) {
        const auto [start, end] = word_at(text, c.at);
        // The end is exclusive, so the length is end minus start; offset 9 gives 7 to 13, the
        // whole word.
        EXPECT_EQ(text.substr(start, end - start), c.word) << c.at;
    }
    // With no word to fall back on, an empty text gives an empty range.
    EXPECT_EQ(word_at("", 0), (std::pair<std::size_t, std::size_t>{0, 0}));
}

} // namespace
