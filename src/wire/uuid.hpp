#pragma once
// A UUID as 16 bytes, with the text forms of RFC 9562 and the version and time fields it lays out.
#include <engine/expected.hpp>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/date_time.hpp"

namespace velmor_client::wire {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Reads the hyphenated form (8-4-4-4-12 hexadecimal digits, either letter case), also braced
    // ("{…}"), with the "urn:uuid:" prefix, or as 32 digits without hyphens. The error is one line
    // naming what is wrong.
    static engine::expected<Uuid, std::string> parse(std::string_view text);

    // A fresh random (version 4) UUID from the system's cryptographic random source.
    static engine::expected<Uuid, std::string> new_v4();

    static constexpr Uuid nil() { return Uuid{}; }
    bool is_nil() const;

    // The version field: the high four bits of the seventh byte.
    int version() const { return bytes[6] >> 4; }

    // The instant recorded by a version 1, 6 or 7 UUID, in UTC; nothing for other versions or when
    // the instant lies outside what a DateTime holds.
    std::optional<DateTime> time() const;

    // Lower-case hyphenated text, such as "017f22e2-79b0-7cc3-98c4-dc0c0c07398f".
    std::string to_string() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

struct UuidHash {
    std::size_t operator()(const Uuid& u) const noexcept;
};

} // namespace velmor_client::wire
