#include "ledger/humanise.hpp"

#include <array>
#include <string_view>

namespace velmor_client::ledger {

namespace {

// Each row: the phrase for every magnitude below `below`. A row with a unit is "{n} {unit}" with
// n the magnitude divided by `unit_seconds`, at least 2; a row without one is fixed.
struct Row {
    std::int64_t below;
    std::string_view fixed;
    std::string_view unit;
    std::int64_t unit_seconds;
};

constexpr std::array<Row, 13> rows = {{
    {11, "now", {}, 0},
    {46, {}, "seconds", 1},
    {91, "a minute", {}, 0},
    {2701, {}, "minutes", 60},
    {5401, "an hour", {}, 0},
    {79201, {}, "hours", 3600},
    {129601, "a day", {}, 0},
    {561601, {}, "days", 86400},
    {907201, "a week", {}, 0},
    {2505601, {}, "weeks", 604800},
    {3888001, "a month", {}, 0},
    {29808001, {}, "months", 2592000},
    {47260801, "a year", {}, 0},
}};

std::string counted(std::int64_t s, std::string_view unit, std::int64_t unit_seconds) {
    std::int64_t n = s / unit_seconds;
    if (n < 2) n = 2;
    std::string out = std::to_string(n);
    out += ' ';
    out += unit;
    return out;
}

} // namespace

std::int64_t whole_seconds(wire::DateTime from, wire::DateTime to) {
    std::int64_t s = to.seconds - from.seconds;
    const std::int64_t ns = static_cast<std::int64_t>(to.nanos) - static_cast<std::int64_t>(from.nanos);
    // Move the fraction towards zero: a negative fraction on a positive whole (or the reverse)
    // borrows one second.
    if (s > 0 && ns < 0) --s;
    if (s < 0 && ns > 0) ++s;
    return s;
}

std::string humanised(std::int64_t seconds) {
    // The magnitude, without overflow at the most negative value.
    const std::uint64_t magnitude =
        seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    const std::int64_t s =
        magnitude > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(magnitude);
    std::string phrase;
    for (const Row& row : rows) {
        if (s < row.below) {
            if (row.below == 11) return "now";
            phrase = row.unit.empty() ? std::string(row.fixed) : counted(s, row.unit, row.unit_seconds);
            break;
        }
    }
    if (phrase.empty()) phrase = counted(s, "years", 31536000);
    return seconds < 0 ? phrase + " ago" : "in " + phrase;
}

} // namespace velmor_client::ledger
