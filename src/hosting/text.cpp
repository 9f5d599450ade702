#include "hosting/text.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <cstdint>

namespace velmor_client::hosting {

namespace {

// Decodes the character at `at` of valid UTF-8; returns its length.
std::size_t decode(std::string_view s, std::size_t at, char32_t& c) {
    auto b = static_cast<unsigned char>(s[at]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (at + n > s.size()) n = 1;
    c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
    return n;
}

} // namespace

std::string utf8_lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t need = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) need = 1;
        else if (b == 0xE0) { need = 2; lo = 0xA0; }
        else if (b >= 0xE1 && b <= 0xEC) need = 2;
        else if (b == 0xED) { need = 2; hi = 0x9F; }
        else if (b >= 0xEE && b <= 0xEF) need = 2;
        else if (b == 0xF0) { need = 3; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) need = 3;
        else if (b == 0xF4) { need = 3; hi = 0x8F; }
        if (need == 0) {
            engine::append_utf8(out, 0xFFFD);
            ++i;
            continue;
        }
        std::size_t j = 1;
        bool ok = true;
        for (; j <= need; ++j) {
            if (i + j >= s.size()) { ok = false; break; }
            auto c = static_cast<unsigned char>(s[i + j]);
            unsigned char l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
            if (c < l || c > h) { ok = false; break; }
        }
        if (!ok) {
            engine::append_utf8(out, 0xFFFD);
            i += j;  // the maximal subpart is replaced as one
            continue;
        }
        out.append(s.substr(i, need + 1));
        i += need + 1;
    }
    return out;
}

std::string trim_end(std::string_view s) { return std::string(engine::unicode::trim_white_space_end(s)); }

std::string trim(std::string_view s) { return std::string(engine::unicode::trim_white_space(s)); }

std::string first_chars(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < count && i < s.size(); ++k) {
        char32_t c;
        i += decode(s, i, c);
    }
    return std::string(s.substr(0, i));
}

} // namespace velmor_client::hosting
