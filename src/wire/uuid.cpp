/*
 * Turns UUIDs from text to 16 bytes and back, draws random ones, reads the instant some of them
 * carry and hashes them. Parsing strips one wrapper, checks the length, then packs the digits pair
 * by pair, and any failure leaves as a one-line message that quotes the input through `shown`. The
 * bytes stay in the order of the text, first digit pair first, and the time fields and the
 * formatter rely on that.
 */
#include "wire/uuid.hpp"
#include "wire/shown.hpp"

#include <openssl/rand.h>

#include <cstring>

namespace velmor_client::wire {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

engine::unexpected<std::string> fault(std::string_view text, std::string_view why) {
    return engine::unexpected("invalid UUID `" + shown(text) + "`: " + std::string(why));
}

constexpr std::string_view urn_prefix = "urn:uuid:";

// Folds only `text` to lower case, so `prefix` must be given in lower case already.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// 100-nanosecond intervals from 1582-10-15T00:00:00Z (the Gregorian reform) to the Unix epoch.
constexpr std::uint64_t gregorian_offset = 0x01B21DD213814000ULL;

// Both divisions drop the fraction before subtracting; the offset is a whole number of seconds, so
// nothing is lost. Instants before 1970 give negative seconds with a fraction that still counts
// forward.
std::optional<DateTime> from_gregorian_ticks(std::uint64_t ticks) {
    // Ticks are at most 60 bits, so the seconds fit comfortably in a signed 64-bit number.
    const auto seconds =
        static_cast<std::int64_t>(ticks / 10'000'000) - static_cast<std::int64_t>(gregorian_offset / 10'000'000);
    const auto nanos = static_cast<std::uint32_t>((ticks % 10'000'000) * 100);
    return DateTime::from_unix(seconds, nanos);
}

} // namespace

engine::expected<Uuid, std::string> Uuid::parse(std::string_view text) {
    std::string_view body = text;
    // Only one wrapper is taken off: a braced text after the URN prefix keeps its braces and fails
    // the length check.
    if (starts_with_ignoring_case(body, urn_prefix)) {
        body.remove_prefix(urn_prefix.size());
    } else if (!body.empty() && body.front() == '{') {
        if (body.size() < 2 || body.back() != '}') return fault(text, "unmatched brace");
        body = body.substr(1, body.size() - 2);
    }
    bool hyphenated = false;
    if (body.size() == 36) {
        hyphenated = true;
    } else if (body.size() != 32) {
        return fault(text, "expected 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12");
    }
    Uuid u;
    std::size_t digit = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // These four places are the hyphens of 8-4-4-4-12. Skipping them leaves 32 digits of the
        // 36 characters, so `digit / 2` never passes 15.
        if (hyphenated && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (c != '-') return fault(text, "expected `-` at position " + std::to_string(i + 1));
            continue;
        }
        const int v = hex_value(c);
        if (v < 0) {
            return fault(text,
                         "invalid character at position " + std::to_string(i + 1) + ", expected a hexadecimal digit");
        }
        // The first digit of a pair fills the high half of the byte: "4f" gives 0x40, then 0x4f.
        u.bytes[digit / 2] = static_cast<std::uint8_t>(u.bytes[digit / 2] | (digit % 2 == 0 ? v << 4 : v));
        ++digit;
    }
    return u;
}

engine::expected<Uuid, std::string> Uuid::new_v4() {
    Uuid u;
    if (RAND_bytes(u.bytes.data(), static_cast<int>(u.bytes.size())) != 1) {
        return engine::unexpected(std::string("could not draw random bytes for a new identity"));
    }
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x40); // version 4
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80); // RFC 9562 variant
    return u;
}

bool Uuid::is_nil() const { return *this == Uuid{}; }

std::optional<DateTime> Uuid::time() const {
    auto field = [this](std::size_t from, std::size_t count) {
        std::uint64_t v = 0;
        for (std::size_t i = from; i < from + count; ++i) v = (v << 8) | bytes[i];
        return v;
    };
    switch (version()) {
    case 1: {
        // Version 1 stores the low part of the tick count first, so the three fields are put back
        // in reverse; the mask drops the version digit.
        const std::uint64_t low = field(0, 4);
        const std::uint64_t mid = field(4, 2);
        const std::uint64_t high = field(6, 2) & 0x0FFF;
        return from_gregorian_ticks((high << 48) | (mid << 32) | low);
    }
    case 6: {
        // Version 6 stores the same count with the highest bits first, 32, 16 and then 12 of them.
        const std::uint64_t high = field(0, 4);
        const std::uint64_t mid = field(4, 2);
        const std::uint64_t low = field(6, 2) & 0x0FFF;
        return from_gregorian_ticks((high << 28) | (mid << 12) | low);
    }
    case 7: {
        // Version 7 starts with 48 bits of Unix milliseconds: 017f22e2-79b0 is 1645557742000, so
        // 1645557742 seconds and no nanoseconds.
        const std::uint64_t ms = field(0, 6);
        return DateTime::from_unix(static_cast<std::int64_t>(ms / 1000),
                                   static_cast<std::uint32_t>((ms % 1000) * 1'000'000));
    }
    default: return std::nullopt;
    }
}

std::string Uuid::to_string() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::size_t UuidHash::operator()(const Uuid& u) const noexcept {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    // Copies the halves in the machine's own byte order, so a hash may differ between platforms.
    // Multiplying one half keeps two equal halves from cancelling to zero.
    std::memcpy(&a, u.bytes.data(), 8);
    std::memcpy(&b, u.bytes.data() + 8, 8);
    return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ULL));
}

} // namespace velmor_client::wire
