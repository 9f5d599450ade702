/*
 * Checks that date-time text with an offset becomes a UTC instant, held as seconds and nanoseconds
 * counted from 1970, and prints back in one form ending in Z. Two tables drive the first two
 * tests: one pairs accepted text with its UTC form, the other pairs refused text with the exact
 * error line. The last test covers ordering and the range from_unix accepts, whose ends match the
 * years 0000 and 9999 that parse also keeps to.
 */
#include "wire/date_time.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmor_client::wire::DateTime;

TEST(WireDateTime, ReadsOffsetsAndFractionsIntoUtc) {
    struct Case {
        std::string text;
        std::string utc;
    };
    // The offset is taken away from the local time: 01:30 at -05:45 becomes 07:15, and 00:30 at
    // +01:00 falls back to 23:30 on the day before. A fraction prints without padding, so .1 stays
    // .1.
    const std::vector<Case> cases = {
        {"2026-03-01T10:00:00+02:00", "2026-03-01T08:00:00Z"},
        {"2026-03-01T08:00:00Z", "2026-03-01T08:00:00Z"},
        {"2026-03-01t08:00:00z", "2026-03-01T08:00:00Z"},
        {"2026-03-01 08:00:00Z", "2026-03-01T08:00:00Z"},
        {"2026-03-01T01:30:00-05:45", "2026-03-01T07:15:00Z"},
        {"2026-03-01T00:30:00+01:00", "2026-02-28T23:30:00Z"}, // across a month end
        {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00Z"},      // a leap day
        {"2026-01-02T03:04:05.123456789Z", "2026-01-02T03:04:05.123456789Z"},
        {"2026-01-02T03:04:05.1Z", "2026-01-02T03:04:05.1Z"},
        {"2026-01-02T03:04:05.1234567891234Z", "2026-01-02T03:04:05.123456789Z"}, // beyond nanoseconds dropped
        {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z"},                         // a leap second
        {"1970-01-01T00:00:00Z", "1970-01-01T00:00:00Z"},
        {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.5Z"},
        {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
        {"9999-12-31T23:59:59.999999999Z", "9999-12-31T23:59:59.999999999Z"},
    };
    for (const auto& c : cases) {
        auto t = DateTime::parse(c.text);
        // This must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(t) << c.text << ": " << t.error();
        EXPECT_EQ(t->to_string(), c.utc) << c.text;
    }
    // Equality goes by the instant, so the offset the text was written with plays no part.
    EXPECT_EQ(*DateTime::parse("2026-03-01T10:00:00+02:00"), *DateTime::parse("2026-03-01T08:00:00Z"));
    EXPECT_EQ(DateTime::parse("1970-01-01T00:00:01.5Z")->seconds, 1);
    EXPECT_EQ(DateTime::parse("1970-01-01T00:00:01.5Z")->nanos, 500'000'000u);
}

TEST(WireDateTime, RefusesWhatIsNoRfc3339InstantInOneLine) {
    const std::string form = "expected an RFC 3339 date and time such as 2026-01-31T09:30:00Z";
    struct Case {
        std::string text;
        std::string why;
    };
    // Second 60 is accepted as a leap second in the test above, while 61 is refused here.
    // 0000-01-01T00:00:00+00:01 has valid parts, but applying the offset puts it one minute before
    // the first instant held, so the range has to be checked after the conversion.
    const std::vector<Case> cases = {
        {"", form},
        {"2026-03-01", form},
        {"2026-03-01T08:00:00", "expected an offset such as Z or +02:00"},
        {"2026-03-01T08:00Z", form},
        {"26-03-01T08:00:00Z", form},
        {"2026-13-01T08:00:00Z", "month out of range"},
        {"2026-00-01T08:00:00Z", "month out of range"},
        {"2025-02-29T08:00:00Z", "day out of range"},
        {"2026-04-31T08:00:00Z", "day out of range"},
        {"2026-03-01T24:00:00Z", "hour out of range"},
        {"2026-03-01T08:60:00Z", "minute out of range"},
        {"2026-03-01T08:00:61Z", "second out of range"},
        {"2026-03-01T08:00:00.Z", "expected digits after `.`"},
        {"2026-03-01T08:00:00+2:00", "expected an offset such as Z or +02:00"},
        {"2026-03-01T08:00:00+0200", "expected an offset such as Z or +02:00"},
        {"2026-03-01T08:00:00+24:00", "offset out of range"},
        {"2026-03-01T08:00:00Z ", "unexpected text after the offset"},
        {"0000-01-01T00:00:00+00:01", "out of range"},
        {"9999-12-31T23:59:59-00:01", "out of range"},
        {"+2026-03-01T08:00:00Z", form},
    };
    for (const auto& c : cases) {
        auto t = DateTime::parse(c.text);
        ASSERT_FALSE(t) << c.text;
        EXPECT_EQ(t.error(), "invalid date-time `" + c.text + "`: " + c.why);
    }
    // A long input is quoted cut at a character boundary, so the line stays UTF-8.
    const std::string long_text = "2026-03-01T08:00:00Z" + std::string(27, ' ') + "\xE2\x82\xAC and more";
    // The input starts with 20 characters and 27 spaces, and the quote keeps exactly those 47
    // bytes. The euro sign takes bytes 48 to 50, so cutting inside it would leave broken UTF-8 in
    // the error line.
    EXPECT_EQ(DateTime::parse(long_text).error(), "invalid date-time `2026-03-01T08:00:00Z" + std::string(27, ' ') +
                                                      "...`: unexpected text after the offset");
}

TEST(WireDateTime, OrdersByInstantAndRefusesUnheldInstants) {
    EXPECT_LT(*DateTime::parse("2026-03-01T08:00:00Z"), *DateTime::parse("2026-03-01T08:00:00.000000001Z"));
    EXPECT_LT(*DateTime::parse("1969-12-31T23:59:59.9Z"), *DateTime::parse("1970-01-01T00:00:00Z"));
    // Both bounds are inclusive: min_seconds itself converts below, and one second beyond either
    // end is refused. Nanoseconds must stay under a full second, so 1'000'000'000 is refused
    // rather than carried over.
    EXPECT_FALSE(DateTime::from_unix(DateTime::max_seconds + 1));
    EXPECT_FALSE(DateTime::from_unix(DateTime::min_seconds - 1));
    EXPECT_FALSE(DateTime::from_unix(0, 1'000'000'000));
    EXPECT_EQ(DateTime::from_unix(DateTime::min_seconds)->to_string(), "0000-01-01T00:00:00Z");
    EXPECT_EQ(DateTime{}.to_string(), "1970-01-01T00:00:00Z");
}

} // namespace
