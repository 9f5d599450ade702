#pragma once
// Local calendar dates and times of UTC instants, in the zone the C library takes from TZ, with
// English day and month names of our own (never the locale's).
#include <cstdint>
#include <string>

#include "wire/date_time.hpp"

namespace velmor_client::ledger {

// The local zone's offset from UTC, in seconds, in force at the instant; 0 when the C library
// cannot express the instant.
std::int64_t local_offset(std::int64_t utc_seconds);

// Days since 1970-01-01 of the calendar date that holds the (local) seconds.
std::int64_t day_number(std::int64_t seconds);

// "Monday, 3 March": the full weekday name, the day of the month without a leading zero and the
// full month name of the (local) seconds.
std::string day_label(std::int64_t seconds);

// "3 Mar": the day of the month without a leading zero and the month's first three letters, of
// the (local) seconds.
std::string short_date(std::int64_t seconds);

// "09:05": hour of the 24-hour clock and minute of the (local) seconds.
std::string clock_time(std::int64_t seconds);

// Remembers the zone's offset per hour of UTC, so that many nearby instants ask the C library only
// a few times. An hour whose two ends have different offsets is asked about each instant.
class Offsets {
public:
    std::int64_t at(std::int64_t utc_seconds);

private:
    std::int64_t hour_ = INT64_MIN;
    std::int64_t offset_ = 0;
    bool steady_ = false;
};

} // namespace velmor_client::ledger
