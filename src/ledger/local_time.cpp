#include "ledger/local_time.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <string_view>

namespace velmor_client::ledger {

namespace {

constexpr std::array<std::string_view, 7> weekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"}; // by C encoding
constexpr std::array<std::string_view, 12> months = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

// Whole units of `D` since the epoch that hold the seconds (rounded down, also before 1970).
template <class D> std::int64_t whole(std::int64_t seconds) {
    return std::chrono::floor<D>(std::chrono::seconds(seconds)).count();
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

std::int64_t day_number(std::int64_t seconds) { return whole<std::chrono::days>(seconds); }

std::string day_label(std::int64_t seconds) {
    const std::chrono::sys_days day{std::chrono::days(day_number(seconds))};
    const std::chrono::year_month_day date(day);
    std::string out;
    out.reserve(24);
    out += weekdays[std::chrono::weekday(day).c_encoding()];
    out += ", ";
    out += std::to_string(unsigned(date.day()));
    out += ' ';
    out += months[unsigned(date.month()) - 1];
    return out;
}

std::string short_date(std::int64_t seconds) {
    const std::chrono::year_month_day date(std::chrono::sys_days{std::chrono::days(day_number(seconds))});
    return std::to_string(unsigned(date.day())) + ' ' + std::string(months[unsigned(date.month()) - 1].substr(0, 3));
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
    const std::int64_t hour = whole<std::chrono::hours>(utc_seconds);
    if (hour != hour_) {
        hour_ = hour;
        offset_ = local_offset(hour * 3600);
        steady_ = local_offset(hour * 3600 + 3599) == offset_;
    }
    return steady_ ? offset_ : local_offset(utc_seconds);
}

} // namespace velmor_client::ledger
