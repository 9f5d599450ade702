#pragma once
// UTF-8 both ways, without a Unicode library: writing one scalar value, and reading text one
// character at a time. Every place that decodes UTF-8 reads it through `decode_utf8`, so bad bytes
// are met with one policy everywhere.
//
// Bad bytes: an ill-formed sequence reads as U+FFFD once per maximal subpart, the longest start
// of a well-formed sequence that it holds (or else its one first byte), and reading goes on right
// after that subpart. So "\xE2\x82A" is U+FFFD then "A", and "\xC0\x80" is two U+FFFD. Overlong
// forms, surrogates and values past U+10FFFF are ill-formed.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `c` must be a scalar value (not a surrogate, at most U+10FFFF).
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline constexpr char32_t replacement_character = 0xFFFD;

// One character read: the scalar value (U+FFFD for a bad subpart), how many bytes it took (at
// least one) and whether those bytes were well-formed.
struct Utf8Char {
    char32_t scalar = 0;
    std::size_t length = 1;
    bool valid = true;
};

// The character that starts at byte `at` of `text`; `at` must be inside the text.
constexpr Utf8Char decode_utf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    // How many continuation bytes follow the lead byte, and the range the first of them must lie
    // in (which rules out overlong forms, surrogates and values past U+10FFFF).
    std::size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {replacement_character, 1, false};
    }
    for (std::size_t k = 1; k <= more; ++k) {
        if (at + k >= text.size()) return {replacement_character, k, false};
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {replacement_character, k, false};
        c = (c << 6) | (next & 0x3F);
    }
    return {c, more + 1, true};
}

// True when every byte of the text belongs to a well-formed character.
constexpr bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = decode_utf8(text, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

// The text with each bad subpart replaced by U+FFFD, by the policy above.
inline std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char c = decode_utf8(bytes, i);
        if (c.valid) {
            out.append(bytes.substr(i, c.length));
        } else {
            append_utf8(out, replacement_character);
        }
        i += c.length;
    }
    return out;
}

// Where the character that holds byte `at` begins: `at` itself unless it is a continuation byte
// of a well-formed character that starts at most three bytes before it.
constexpr std::size_t utf8_char_start(std::string_view text, std::size_t at) {
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const auto b = static_cast<unsigned char>(text[at - back]);
        if ((b & 0xC0) == 0x80) continue;
        const Utf8Char c = decode_utf8(text, at - back);
        return c.valid && c.length > back ? at - back : at;
    }
    return at;
}

} // namespace engine
