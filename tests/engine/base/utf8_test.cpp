/*
 * Checks decoding, validation, lossy repair, character starts and encoding of UTF-8 against byte
 * strings written out by hand. The rule they share is that a bad subpart counts as one character
 * and becomes one U+FFFD, so a reader moves on past broken input and finds the next good
 * character.
 */
#include <engine/utf8.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the decoder reads, character by character: a well-formed one is its scalar, each bad
// subpart one U+FFFD of the length of that subpart.
struct Read {
    char32_t scalar;
    std::size_t length;
};

// Steps by the length the decoder reports, so the loop ends only if that length is at least 1, for
// bad bytes too.
std::vector<Read> read_all(std::string_view text) {
    std::vector<Read> out;
    for (std::size_t i = 0; i < text.size();) {
        const engine::Utf8Char c = engine::decode_utf8(text, i);
        out.push_back({c.scalar, c.length});
        i += c.length;
    }
    return out;
}

bool operator==(const Read& a, const Read& b) { return a.scalar == b.scalar && a.length == b.length; }
// Lets a failed comparison print scalars and lengths instead of raw bytes; GoogleTest finds it by
// its name and argument type.
void PrintTo(const Read& r, std::ostream* out) {
    *out << "U+" << std::hex << std::uint32_t(r.scalar) << "/" << r.length;
}

constexpr char32_t bad = engine::replacement_character;

TEST(Utf8, EachBadSubpartReadsAsOneReplacement) {
    struct Case {
        std::string text;
        std::vector<Read> read;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x82A"
    // would be one escape, not a byte and an A. In the overlong, surrogate and too-large rows the
    // second byte is already outside what the lead allows, so the lead is a bad subpart alone and
    // each continuation another.
    const std::vector<Case> cases = {
        {"a\xC3\xA9", {{'a', 1}, {0xE9, 2}}},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", {{0x20AC, 3}, {0x1F600, 4}}},
        {"\xEF\xBF\xBD", {{bad, 3}}}, // U+FFFD itself, well-formed
        {"\xE2\x82"
         "A",
         {{bad, 2}, {'A', 1}}},                                         // cut short: one for the started part
        {"\xF0\x9F\x98", {{bad, 3}}},                                   // cut short at the end
        {"\xC0\x80", {{bad, 1}, {bad, 1}}},                             // overlong lead, then a lone continuation
        {"\xE0\x80\x80", {{bad, 1}, {bad, 1}, {bad, 1}}},               // overlong three-byte form
        {"\xED\xA0\x80", {{bad, 1}, {bad, 1}, {bad, 1}}},               // a surrogate
        {"\xF4\x90\x80\x80", {{bad, 1}, {bad, 1}, {bad, 1}, {bad, 1}}}, // past U+10FFFF
        {"\xFF\xFE", {{bad, 1}, {bad, 1}}},
        {"\x80"
         "b",
         {{bad, 1}, {'b', 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_all(c.text), c.read) << ::testing::PrintToString(c.text);
}

TEST(Utf8, ChecksAndLossyTextFollowTheSamePolicy) {
    struct Case {
        std::string text;
        bool valid;
        std::string lossy;
    };
    const std::vector<Case> cases = {
        {"", true, ""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", true, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"ok\xFF", false, "ok\xEF\xBF\xBD"},
        {"\xE2\x82"
         "A",
         false,
         "\xEF\xBF\xBD"
         "A"},
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::is_utf8(c.text), c.valid) << ::testing::PrintToString(c.text);
        EXPECT_EQ(engine::to_utf8_lossy(c.text), c.lossy) << ::testing::PrintToString(c.text);
        // Repair has to give valid text whatever the input, the already valid rows included.
        EXPECT_TRUE(engine::is_utf8(engine::to_utf8_lossy(c.text)));
    }
}

TEST(Utf8, TheStartOfTheCharacterHoldingAByte) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\x80z"; // a, é, €, a stray continuation byte, z
    // One entry for each byte. Bytes 3 to 5 belong to € and give 3; the stray byte at 6 belongs to
    // no character and is its own start.
    const std::vector<std::size_t> starts = {0, 1, 1, 3, 3, 3, 6, 7};
    for (std::size_t at = 0; at < text.size(); ++at) EXPECT_EQ(engine::utf8_char_start(text, at), starts[at]) << at;
}

TEST(Utf8, WritesEachScalarInItsShortestForm) {
    std::string out;
    // One scalar for each length from 1 to 4, then the highest one there is.
    for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) engine::append_utf8(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(read_all(out).size(), 5u);
}

} // namespace
