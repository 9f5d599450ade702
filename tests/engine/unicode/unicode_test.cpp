/*
 * Exercises the UTF-8 helpers of engine::unicode with fixed byte strings and compares each result
 * with a value written out by hand. The tests share no state and can run in any order. Non-ASCII
 * input is mostly spelled as byte escapes, so a case shows exactly which bytes go in and which
 * come out, whatever the editor makes of the glyphs. Validation, counting and splitting are
 * checked first, then trimming, lower case and decomposition, where the output can differ in
 * length from the input.
 */
#include <engine/unicode.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::unicode;

// Valid and broken input share one table. The two sides of a limit are both listed: F4 8F BF BF is
// the last code point and passes, while F4 90 80 80 is one past it and fails.
TEST(Unicode, ValidUtf8RejectsEveryIllFormedShape) {
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"\xEF\xBF\xBF", true},      // U+FFFF
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong "/"
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\x80", false},             // lone continuation
        {"ok\xFF", false},
        {std::string("a\0b", 3), true}, // NUL is a character like any other
    };
    for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.text), c.valid) << c.text;
}

TEST(Unicode, CountsScalarsNotBytes) {
    EXPECT_EQ(count_scalars(""), 0u);
    EXPECT_EQ(count_scalars("abc"), 3u);
    EXPECT_EQ(count_scalars("caf\xC3\xA9"), 4u);
    EXPECT_EQ(count_scalars("\xF0\x9F\x98\x80!"), 2u);
    // The literal is cut in two because a \x escape takes every hex digit that follows: written in
    // one piece, "\xFFb" would be read as a single escape and not as the byte FF and the letter b.
    EXPECT_EQ(count_scalars("a\xFF"
                            "b"),
              3u); // a bad byte counts once
}

TEST(Unicode, WhiteSpaceIsTheUnicodeProperty) {
    const std::vector<char32_t> space = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                                         0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c : space) EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
    const std::vector<char32_t> not_space = {U'a', U'-', U'_', 0x200B /* zero width space */, 0xFEFF, 0x180E, 0};
    for (char32_t c : not_space) EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(Unicode, SplitsAtRunsOfWhiteSpaceAndDropsEmptyPieces) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(split_white_space(""), Pieces{});
    EXPECT_EQ(split_white_space(" \t\n "), Pieces{});
    EXPECT_EQ(split_white_space("  Design   Team  "), (Pieces{"Design", "Team"}));
    // The same cut is needed wherever b or c follows an escape, since both letters are hex digits.
    EXPECT_EQ(split_white_space("a\xE3\x80\x80"
                                "b\xC2\xA0"
                                "c"),
              (Pieces{"a", "b", "c"})); // U+3000, U+00A0
    EXPECT_EQ(split_white_space("a\xE2\x80\x8B"
                                "b"),
              (Pieces{"a\xE2\x80\x8B"
                      "b"})); // U+200B is no space
}

TEST(Unicode, TrimsWhiteSpaceAtBothEndsOnly) {
    // The "\xff " case shows that trimming does not need valid UTF-8: the bad byte is kept as
    // content and only the blank after it goes.
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"", ""}, {" \t\n", ""}, {"abc", "abc"}, {" a b\r\n", "a b"}, {"\u00a0\u3000x\u2028", "x"}, {"\xff ", "\xff"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::unicode::trim_white_space(c.text), c.trimmed) << c.text;
    EXPECT_EQ(engine::unicode::trim_white_space_end(" a b \u3000\n"), " a b");
    EXPECT_EQ(engine::unicode::trim_white_space_end(" \t"), "");
}

TEST(Unicode, LowerUsesTheFullMapping) {
    EXPECT_EQ(lower("ABC"), "abc");
    EXPECT_EQ(lower("CAF\xC3\x89"), "caf\xC3\xA9");           // É
    // The text grows here from two bytes to three, so a caller can't lower in place or size a
    // buffer by the input.
    EXPECT_EQ(lower("\xC4\xB0"), "i\xCC\x87");                // İ becomes i + combining dot
    EXPECT_EQ(lower("\xCE\xA3\xCE\x91"), "\xCF\x83\xCE\xB1"); // ΣΑ: sigma not final here
    EXPECT_EQ(lower("already lower 123"), "already lower 123");
}

TEST(Unicode, DecomposesCanonicallyAndByCompatibility) {
    EXPECT_EQ(nfd("caf\xC3\xA9"), "cafe\xCC\x81");
    EXPECT_EQ(nfkd("caf\xC3\xA9"), "cafe\xCC\x81");
    EXPECT_EQ(nfd("\xEF\xAC\x81"), "\xEF\xAC\x81"); // the ligature fi stays under NFD
    EXPECT_EQ(nfkd("\xEF\xAC\x81"), "fi");
    EXPECT_EQ(nfkd("\xE2\x91\xA0"), "1"); // circled one
}

} // namespace
