#pragma once
// An instant in UTC to the nanosecond, read from and written as RFC 3339 text. It spans the years
// RFC 3339 can write: 0000-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z.
#include <engine/expected.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::wire {

struct DateTime {
    std::int64_t seconds = 0; // since 1970-01-01T00:00:00Z
    std::uint32_t nanos = 0;  // 0 to 999 999 999

    static constexpr std::int64_t min_seconds = -62167219200; // 0000-01-01T00:00:00Z
    static constexpr std::int64_t max_seconds = 253402300799; // 9999-12-31T23:59:59Z

    // Nothing when the instant lies outside the span above or nanos is 1e9 or more.
    static std::optional<DateTime> from_unix(std::int64_t seconds, std::uint32_t nanos = 0);

    // "YYYY-MM-DDTHH:MM:SS" with an offset ("Z", "z" or ±HH:MM), "T" also as "t" or a space, and
    // optional fractional seconds (at most nine digits are kept, further ones are dropped). A
    // leap second (:60) reads as the first instant of the next minute. The error is one line.
    static engine::expected<DateTime, std::string> parse(std::string_view text);

    // RFC 3339 in UTC with "Z"; fractional digits only when nanos is not zero, trailing zeros
    // dropped: "2022-02-22T19:22:22Z", "2022-02-22T19:22:22.5Z".
    std::string to_string() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

} // namespace velmor_client::wire
