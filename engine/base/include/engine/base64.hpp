#pragma once
// Base64 in the standard alphabet (RFC 4648 section 4) and the URL alphabet without padding.
// Decoding is strict: the padding must be there, and the bits it leaves over must be zero, so a
// text has exactly one reading.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::base64 {

namespace detail {
inline constexpr std::string_view standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

inline std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                                std::uint32_t(std::uint8_t(bytes[i + 2]));
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        if (rest == 2) out += alphabet[n >> 6 & 63];
        if (pad) out.append(rest == 1 ? "==" : "=");
    }
    return out;
}

inline std::optional<std::string> decode(std::string_view text, std::string_view alphabet, bool pad) {
    std::array<std::int8_t, 256> value{};
    value.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) value[std::uint8_t(alphabet[i])] = std::int8_t(i);

    std::size_t padding = 0;
    if (pad) {
        if (text.size() % 4 != 0) return std::nullopt;
        while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
        text.remove_suffix(padding);
    } else if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int v = value[std::uint8_t(c)];
        if (v < 0) return std::nullopt;
        bits = bits << 6 | std::uint32_t(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += char(bits >> held & 0xff);
        }
    }
    // What is left over must be zero bits, else two texts would read as the same bytes.
    if (held > 0 && (bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return out;
}
} // namespace detail

inline std::string encode(std::string_view bytes) { return detail::encode(bytes, detail::standard, true); }
inline std::string encode_url(std::string_view bytes) { return detail::encode(bytes, detail::url, false); }

// Nothing when the text is not canonical standard base64 with its padding.
inline std::optional<std::string> decode(std::string_view text) { return detail::decode(text, detail::standard, true); }
// Nothing when the text is not canonical unpadded base64url.
inline std::optional<std::string> decode_url(std::string_view text) { return detail::decode(text, detail::url, false); }

} // namespace engine::base64
