// Durations as rough phrases: every bound of the table and one second either side.
#include <gtest/gtest.h>

#include "ledger/humanise.hpp"

namespace {

using velmor_client::ledger::humanised;
using velmor_client::ledger::whole_seconds;
using velmor_client::wire::DateTime;

// Each bound is the first second that takes a new phrase, so one second less must still read as
// the phrase before: 45 seconds gives "45 seconds" and 46 gives "a minute". Checking both
// neighbours catches a comparison that is off by one in either direction.
TEST(LedgerHumanised, EveryBoundAndOneSecondEitherSide) {
    struct Case {
        std::int64_t bound;
        const char* below; // one second under the bound
        const char* at;    // at the bound
        const char* above; // one second past it
    };
    // The bounds sit one second past a round length: 2701 is 45 minutes and a second, 129601 is 36
    // hours and a second. A length of exactly 36 hours therefore still reads "a day".
    const Case cases[] = {
        {11, "now", "11 seconds", "12 seconds"},      {46, "45 seconds", "a minute", "a minute"},
        {91, "a minute", "2 minutes", "2 minutes"},   {2701, "45 minutes", "an hour", "an hour"},
        {5401, "an hour", "2 hours", "2 hours"},      {79201, "22 hours", "a day", "a day"},
        {129601, "a day", "2 days", "2 days"},        {561601, "6 days", "a week", "a week"},
        {907201, "a week", "2 weeks", "2 weeks"},     {2505601, "4 weeks", "a month", "a month"},
        {3888001, "a month", "2 months", "2 months"}, {29808001, "11 months", "a year", "a year"},
        {47260801, "a year", "2 years", "2 years"},
    };
    auto ago = [](const char* phrase) {
        return std::string(phrase) == "now" ? std::string("now") : std::string(phrase) + " ago";
    };
    auto in = [](const char* phrase) {
        return std::string(phrase) == "now" ? std::string("now") : "in " + std::string(phrase);
    };
    // Negative seconds lie in the past and positive ones in the future, and the same bounds hold
    // on both sides of zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        EXPECT_EQ(humanised(-(c.bound - 1)), ago(c.below));
        EXPECT_EQ(humanised(-c.bound), ago(c.at));
        EXPECT_EQ(humanised(-(c.bound + 1)), ago(c.above));
        EXPECT_EQ(humanised(c.bound - 1), in(c.below));
        EXPECT_EQ(humanised(c.bound), in(c.at));
        EXPECT_EQ(humanised(c.bound + 1), in(c.above));
    }
    EXPECT_EQ(humanised(0), "now");
    EXPECT_EQ(humanised(-10), "now");
    EXPECT_EQ(humanised(-100), "2 minutes ago"); // never "1 minutes"
    EXPECT_EQ(humanised(-3 * 3600), "3 hours ago");
    // 5400 seconds is one short of the 5401 bound, so an hour and a half still counts as one hour.
    EXPECT_EQ(humanised(-90 * 60), "an hour ago");
    EXPECT_EQ(humanised(-2 * 86400), "2 days ago");
    EXPECT_EQ(humanised(-10LL * 31536000), "10 years ago");
    // The lowest value has no positive counterpart in 64 bits, so its size can't be had by plain
    // negation. 2^63 seconds over 365-day years is about 292471208677.5, and the half is dropped.
    EXPECT_EQ(humanised(INT64_MIN), "292471208677 years ago");
}

// The result is the second time minus the first, cut towards zero. Rounding down instead would
// turn the 10.9 seconds back of the first check into -11, and half a second back into -1 rather
// than 0.
TEST(LedgerHumanised, FractionsAreDroppedTowardsZero) {
    const DateTime now{1000, 500'000'000};
    EXPECT_EQ(whole_seconds(now, DateTime{989, 600'000'000}), -10); // 10.9 seconds back
    EXPECT_EQ(whole_seconds(now, DateTime{989, 500'000'000}), -11);
    EXPECT_EQ(whole_seconds(now, DateTime{1011, 400'000'000}), 10);
    EXPECT_EQ(whole_seconds(now, DateTime{1000, 0}), 0);
    EXPECT_EQ(whole_seconds(DateTime{0, 0}, DateTime{0, 999'999'999}), 0);
}

} // namespace
