#include "ledger/local_time.hpp"

#include <array>
#include <ctime>
#include <string_view>

namespace velmor_client::ledger {

namespace {

constexpr std::array<std::string_view, 7> weekdays = {"Thursday", "Friday", "Saturday", "Sunday",
                                                      "Monday",   "Tuesday", "Wednesday"};  // from 1970-01-01
constexpr std::array<std::string_view, 12> months = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

struct Civil {
    std::int64_t year;
    unsigned month;  // 1–12
    unsigned day;    // 1–31
};

// The proleptic Gregorian date of a day number (days since 1970-01-01).
Civil civil(std::int64_t days) {
    days += 719468;
    const std::int64_t era = floor_div(days, 146097);
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

void two_digits(std::string& out, std::int64_t n) {
    out.push_back(static_cast<char>('0' + n / 10));
    out.push_back(static_cast<char>('0' + n % 10));
}

} // namespace

std::int64_t local_offset(std::int64_t utc_seconds) {
    const auto t = static_cast<std::time_t>(utc_seconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return tm.tm_gmtoff;
}

std::int64_t day_number(std::int64_t seconds) { return floor_div(seconds, 86400); }

std::string day_label(std::int64_t seconds) {
    const std::int64_t days = day_number(seconds);
    const Civil c = civil(days);
    std::string out;
    out.reserve(24);
    out += weekdays[static_cast<std::size_t>(days - floor_div(days, 7) * 7)];
    out += ", ";
    out += std::to_string(c.day);
    out += ' ';
    out += months[c.month - 1];
    return out;
}

std::string clock_time(std::int64_t seconds) {
    const std::int64_t in_day = seconds - day_number(seconds) * 86400;
    std::string out;
    out.reserve(5);
    two_digits(out, in_day / 3600);
    out.push_back(':');
    two_digits(out, in_day % 3600 / 60);
    return out;
}

std::int64_t Offsets::at(std::int64_t utc_seconds) {
    const std::int64_t hour = floor_div(utc_seconds, 3600);
    if (hour != hour_) {
        hour_ = hour;
        offset_ = local_offset(hour * 3600);
        steady_ = local_offset(hour * 3600 + 3599) == offset_;
    }
    return steady_ ? offset_ : local_offset(utc_seconds);
}

} // namespace velmor_client::ledger
