/*
 * Checks how UUID text is parsed, printed in lower case, and read for its version and embedded
 * time, and that fresh version 4 values are well formed and distinct. Most cases are tables of
 * text and expected result run through Uuid::parse, whose result holds either a value or an error
 * message. ASSERT macros guard that result before it is read, since they leave the test on
 * failure, while EXPECT macros let the remaining checks run. The tests share no state, so their
 * order does not matter.
 */
#include "wire/uuid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using velmor_client::wire::DateTime;
using velmor_client::wire::Uuid;

// The example values of RFC 9562, Appendix A and B.
TEST(WireUuid, ReadsTheRfcExamplesWithTheirVersionAndTime) {
    struct Case {
        std::string text;
        int version;
        std::string time; // empty: the version records no time
    };
    // The version 1 and version 6 rows carry the same tick count, 0x1EC9414C232AB00, with its
    // parts stored in a different order, so both must give the same time.
    const std::vector<Case> cases = {
        {"C232AB00-9414-11EC-B3C8-9F6BDECED846", 1, "2022-02-22T19:22:22Z"},
        {"5df41881-3aed-3515-88a7-2f4a814cf09e", 3, ""},
        {"919108f7-52d1-4320-9bac-f847db4148a8", 4, ""},
        {"2ed6657d-e927-568b-95e1-2665a8aea6a2", 5, ""},
        {"1EC9414C-232A-6B00-B3C8-9F6BDECED846", 6, "2022-02-22T19:22:22Z"},
        {"017F22E2-79B0-7CC3-98C4-DC0C0C07398F", 7, "2022-02-22T19:22:22Z"},
        {"2489E9AD-2EE2-8E00-8EC9-32D5F69181C0", 8, ""},
        {"5c146b14-3c52-8afd-938a-375d0df1fbf6", 8, ""},
    };
    for (const auto& c : cases) {
        auto u = Uuid::parse(c.text);
        ASSERT_TRUE(u) << c.text << ": " << u.error();
        EXPECT_EQ(u->version(), c.version) << c.text;
        std::string lower;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and plain char may be signed.
        for (char ch : c.text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(u->to_string(), lower);
        auto t = u->time();
        // A missing time becomes an empty string, so a version without a time and one with a time
        // share this comparison.
        EXPECT_EQ(t ? t->to_string() : "", c.time) << c.text;
    }
}

TEST(WireUuid, TimeKeepsSubSecondParts) {
    // Version 7 counts milliseconds; versions 1 and 6 count 100-nanosecond ticks.
    EXPECT_EQ(Uuid::parse("017f22e2-79b0-7cc3-98c4-dc0c0c07398f")->time()->nanos, 0u);
    // The last digit of the 48-bit millisecond count goes from 0 to 7, which adds 7 ms.
    EXPECT_EQ(Uuid::parse("017f22e2-79b7-7cc3-98c4-dc0c0c07398f")->time()->to_string(), "2022-02-22T19:22:22.007Z");
    // Here the lowest digit of the tick count is 7, so the fraction is 7 x 100 ns = 700 ns.
    EXPECT_EQ(Uuid::parse("c232ab07-9414-11ec-b3c8-9f6bdeced846")->time()->to_string(), "2022-02-22T19:22:22.0000007Z");
    // The smallest tick count is the Gregorian reform itself; the largest v7 value lies past 9999.
    EXPECT_EQ(Uuid::parse("00000000-0000-1000-8000-000000000000")->time()->to_string(), "1582-10-15T00:00:00Z");
    // 0xffffffffffff milliseconds is roughly 8,900 years after 1970, so no time is returned
    // although the UUID itself parses.
    EXPECT_FALSE(Uuid::parse("ffffffff-ffff-7fff-bfff-ffffffffffff")->time());
}

TEST(WireUuid, AcceptsTheOtherCommonFormsAndRefusesTheRest) {
    const std::string canonical = "919108f7-52d1-4320-9bac-f847db4148a8";
    for (const std::string& text :
         {std::string("919108f752d143209bacf847db4148a8"), std::string("{919108f7-52d1-4320-9bac-f847db4148a8}"),
          std::string("urn:uuid:919108f7-52d1-4320-9bac-f847db4148a8"),
          std::string("URN:UUID:919108F7-52D1-4320-9BAC-F847DB4148A8")}) {
        auto u = Uuid::parse(text);
        ASSERT_TRUE(u) << text;
        EXPECT_EQ(u->to_string(), canonical);
    }
    struct Bad {
        std::string text;
        std::string error;
    };
    // Positions in the messages count from 1: the `g` at index 6 is reported as position 7. In the
    // long input the two-byte character fills bytes 48 and 49, and the quoted text stops after
    // byte 47. Its literal is split before "bc" because b and c are hexadecimal digits and would
    // otherwise extend the \xA9 escape.
    const std::vector<Bad> bad = {
        {"", "invalid UUID ``: expected 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12"},
        {"not-a-uuid", "invalid UUID `not-a-uuid`: expected 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12"},
        {"919108f7-52d1-4320-9bac-f847db4148a", "invalid UUID `919108f7-52d1-4320-9bac-f847db4148a`: expected 32 "
                                                "hexadecimal digits in groups of 8, 4, 4, 4 and 12"},
        {"919108f7a52d1-4320-9bac-f847db4148a8",
         "invalid UUID `919108f7a52d1-4320-9bac-f847db4148a8`: expected `-` at position 9"},
        {"919108g7-52d1-4320-9bac-f847db4148a8",
         "invalid UUID `919108g7-52d1-4320-9bac-f847db4148a8`: invalid character at position 7, expected a "
         "hexadecimal digit"},
        {"{919108f7-52d1-4320-9bac-f847db4148a8",
         "invalid UUID `{919108f7-52d1-4320-9bac-f847db4148a8`: unmatched brace"},
        {" 919108f7-52d1-4320-9bac-f847db4148a8",
         "invalid UUID ` 919108f7-52d1-4320-9bac-f847db4148a8`: expected 32 hexadecimal digits in groups of 8, 4, 4, "
         "4 and 12"},
        // A long input is cut at a character boundary, never inside one, and control characters are hidden.
        {std::string(47, 'a') + "\xC3\xA9"
                                "bc",
         "invalid UUID `" + std::string(47, 'a') +
             "...`: expected 32 hexadecimal digits in groups of 8, 4, 4, 4 "
             "and 12"},
        {"919108f7-52d1-4320-9bac-f847db4148\n8",
         "invalid UUID `919108f7-52d1-4320-9bac-f847db4148?8`: invalid character at position 35, expected a "
         "hexadecimal digit"},
    };
    for (const auto& b : bad) {
        auto u = Uuid::parse(b.text);
        ASSERT_FALSE(u) << b.text;
        // The whole message is compared, so a change of wording in the parser must be repeated in
        // the table.
        EXPECT_EQ(u.error(), b.error);
    }
}

TEST(WireUuid, NilAndFreshVersionFourValues) {
    EXPECT_TRUE(Uuid::nil().is_nil());
    EXPECT_EQ(Uuid::nil().to_string(), "00000000-0000-0000-0000-000000000000");
    // The version is the first digit of the third group, which is 0 here.
    EXPECT_EQ(Uuid::parse("00000000-0000-0000-0000-000000000000")->version(), 0);

    std::set<Uuid> seen;
    for (int i = 0; i < 64; ++i) {
        auto u = Uuid::new_v4();
        ASSERT_TRUE(u);
        EXPECT_EQ(u->version(), 4);
        // The top two bits must be 10, so this byte lies between 0x80 and 0xBF.
        EXPECT_EQ(u->bytes[8] & 0xC0, 0x80); // the RFC variant
        EXPECT_FALSE(u->time());
        EXPECT_EQ(*Uuid::parse(u->to_string()), *u);
        seen.insert(*u);
    }
    // A set drops duplicates, so a size of 64 means that no value was repeated.
    EXPECT_EQ(seen.size(), 64u);
}

} // namespace
