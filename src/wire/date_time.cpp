/*
 * Reads RFC 3339 text into a UTC instant and writes it back. Parsing checks the fixed 19-character
 * date and time first, then walks an index over the optional fraction and the required offset, and
 * must end exactly at the end of the text. The fields are then summed to seconds since 1970 and
 * pass through `from_unix`, which holds the permitted span. Writing splits the seconds into a day
 * and the time within it.
 */
#include "wire/date_time.hpp"
#include "wire/shown.hpp"

#include <chrono>
#include <cstdio>

namespace velmor_client::wire {

namespace {

engine::unexpected<std::string> fault(std::string_view text, std::string_view why) {
    return engine::unexpected("invalid date-time `" + shown(text) + "`: " + std::string(why));
}

constexpr std::string_view form = "expected an RFC 3339 date and time such as 2026-01-31T09:30:00Z";

// Reads exactly `count` ASCII digits at `at`.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    // Text that is too short gives false here, so callers can ask for digits before they know the
    // length.
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::optional<DateTime> DateTime::from_unix(std::int64_t seconds, std::uint32_t nanos) {
    if (seconds < min_seconds || seconds > max_seconds || nanos >= 1'000'000'000) return std::nullopt;
    return DateTime{seconds, nanos};
}

engine::expected<DateTime, std::string> DateTime::parse(std::string_view text) {
    int year, month, day, hour, minute, second;
    // The order of the tests matters: the length is checked before any single character is
    // indexed, and 19 covers every position up to the seconds.
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        !digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' ||
        !digits(text, 17, 2, second)) {
        return fault(text, form);
    }
    if (month < 1 || month > 12) return fault(text, "month out of range");
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (!date.ok()) return fault(text, "day out of range");
    if (hour > 23) return fault(text, "hour out of range");
    if (minute > 59) return fault(text, "minute out of range");
    if (second > 60) return fault(text, "second out of range");

    std::size_t i = 19;
    std::uint32_t nanos = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t first = i;
        // The worth of the next digit in nanoseconds: ".5" adds 5 * 100000000. After nine digits
        // the scale has fallen to 0, so further digits are consumed but add nothing.
        std::uint32_t scale = 100'000'000;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            nanos += static_cast<std::uint32_t>(text[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == first) return fault(text, "expected digits after `.`");
    }

    int offset_minutes = 0;
    if (i < text.size() && (text[i] == 'Z' || text[i] == 'z')) {
        ++i;
    } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        const bool negative = text[i] == '-';
        int oh, om;
        // The length is tested before the colon is indexed; `digits` guards its own reads.
        if (!digits(text, i + 1, 2, oh) || i + 3 >= text.size() || text[i + 3] != ':' || !digits(text, i + 4, 2, om)) {
            return fault(text, "expected an offset such as Z or +02:00");
        }
        if (oh > 23 || om > 59) return fault(text, "offset out of range");
        offset_minutes = (negative ? -1 : 1) * (oh * 60 + om);
        // Sign, two digits, colon, two digits.
        i += 6;
    } else {
        return fault(text, "expected an offset such as Z or +02:00");
    }
    if (i != text.size()) return fault(text, "unexpected text after the offset");

    // The offset is subtracted to reach UTC: 1970-01-02T01:00:00+02:00 is 86400 + 3600 - 7200 =
    // 82800, which is 23:00 on 1970-01-01.
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // A leap second (:60) counts as the first instant of the next minute.
    const std::int64_t seconds =
        days * 86400 + hour * 3600 + minute * 60 + second - static_cast<std::int64_t>(offset_minutes) * 60;
    // A valid local date can still leave the span once its offset is applied:
    // 0000-01-01T00:00:00+01:00 falls an hour before the first instant.
    auto t = from_unix(seconds, nanos);
    if (!t) return fault(text, "out of range");
    return *t;
}

std::string DateTime::to_string() const {
    // Floored, not truncated, so that times before 1970 land on the right day: -1 second gives day
    // -1 and 86399 seconds in it, 1969-12-31T23:59:59Z.
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    const std::int64_t in_day = seconds - std::int64_t(days.time_since_epoch().count()) * 86400;
    const std::chrono::year_month_day date(days);
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld", int(date.year()),
                          unsigned(date.month()), unsigned(date.day()), static_cast<long long>(in_day / 3600),
                          static_cast<long long>(in_day / 60 % 60), static_cast<long long>(in_day % 60));
    std::string out(buffer, static_cast<std::size_t>(n));
    // The test also lets the trimming loop end at a digit other than zero. Nine padded digits keep
    // leading zeros: 50000000 becomes ".050000000", then ".05".
    if (nanos != 0) {
        n = std::snprintf(buffer, sizeof buffer, ".%09u", nanos);
        std::string fraction(buffer, static_cast<std::size_t>(n));
        while (fraction.back() == '0') fraction.pop_back();
        out += fraction;
    }
    out += 'Z';
    return out;
}

} // namespace velmor_client::wire
