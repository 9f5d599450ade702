#include "wire/date_time.hpp"
#include "wire/shown.hpp"

#include <cstdio>

namespace velmor_client::wire {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

engine::unexpected<std::string> fault(std::string_view text, std::string_view why) {
    return engine::unexpected("invalid date-time `" + shown(text) + "`: " + std::string(why));
}

constexpr std::string_view form = "expected an RFC 3339 date and time such as 2026-01-31T09:30:00Z";

// Reads exactly `count` ASCII digits at `at`.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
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
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) ||
        (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !digits(text, 11, 2, hour) ||
        text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
        return fault(text, form);
    }
    if (month < 1 || month > 12) return fault(text, "month out of range");
    if (day < 1 || static_cast<unsigned>(day) > days_in_month(year, static_cast<unsigned>(month))) {
        return fault(text, "day out of range");
    }
    if (hour > 23) return fault(text, "hour out of range");
    if (minute > 59) return fault(text, "minute out of range");
    if (second > 60) return fault(text, "second out of range");

    std::size_t i = 19;
    std::uint32_t nanos = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t first = i;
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
        if (!digits(text, i + 1, 2, oh) || i + 3 >= text.size() || text[i + 3] != ':' ||
            !digits(text, i + 4, 2, om)) {
            return fault(text, "expected an offset such as Z or +02:00");
        }
        if (oh > 23 || om > 59) return fault(text, "offset out of range");
        offset_minutes = (negative ? -1 : 1) * (oh * 60 + om);
        i += 6;
    } else {
        return fault(text, "expected an offset such as Z or +02:00");
    }
    if (i != text.size()) return fault(text, "unexpected text after the offset");

    const std::int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // A leap second (:60) counts as the first instant of the next minute.
    const std::int64_t seconds =
        days * 86400 + hour * 3600 + minute * 60 + second - static_cast<std::int64_t>(offset_minutes) * 60;
    auto t = from_unix(seconds, nanos);
    if (!t) return fault(text, "out of range");
    return *t;
}

std::string DateTime::to_string() const {
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t in_day = seconds - days * 86400;
    const Civil c = civil_from_days(days);
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                          static_cast<long long>(c.year), c.month, c.day, static_cast<long long>(in_day / 3600),
                          static_cast<long long>(in_day / 60 % 60), static_cast<long long>(in_day % 60));
    std::string out(buffer, static_cast<std::size_t>(n));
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
