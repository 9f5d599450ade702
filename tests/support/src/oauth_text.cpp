#include "oauth_text.hpp"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <stdexcept>

namespace velmor_test::oauth {

namespace {
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A percent sign without two hex digits after it stays as it is, so bad input does not fail: %2F
// gives 2 * 16 + 15 = 47, a slash, while %zz passes unchanged.
std::string decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out.push_back(' ');
        else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else out.push_back(text[i]);
    }
    return out;
}
} // namespace

// Splits before decoding, so an escaped & or = stays inside its value. Empty pieces are skipped
// and a missing = gives an empty value: a=1&&b yields a with 1 and b with nothing.
Fields form_pairs(std::string_view text) {
    Fields pairs;
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view piece = text.substr(0, amp);
        if (!piece.empty()) {
            auto eq = piece.find('=');
            pairs.emplace_back(decode(piece.substr(0, eq)),
                               eq == std::string_view::npos ? std::string() : decode(piece.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return pairs;
}

std::optional<std::string> first(const Fields& pairs, std::string_view name) {
    for (const auto& [k, v] : pairs)
        if (k == name) return v;
    return std::nullopt;
}

std::string form_escape(std::string_view text) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // isalnum needs a non-negative value and the shift below must not carry a sign, so the
        // byte is made unsigned first.
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') out.push_back(ch);
        else if (c == ' ') out.push_back('+');
        else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::string base64url(std::string_view bytes) {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out.push_back(alphabet[(v >> shift) & 63]);
    }
    // Leftover bytes give a shorter group without = padding: the single byte f (0x66) has the
    // six-bit values 25 and 32, written Zg.
    if (bytes.size() - i == 1) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        for (int shift : {18, 12}) out.push_back(alphabet[(v >> shift) & 63]);
    } else if (bytes.size() - i == 2) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        for (int shift : {18, 12, 6}) out.push_back(alphabet[(v >> shift) & 63]);
    }
    return out;
}

// The 32 digest bytes make ten groups of four characters plus three more, 43 in total.
std::string s256(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// The length counts random bytes, not characters: 16 bytes become 22 characters.
std::string fresh(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no random bytes for the stand-in");
    return base64url(raw);
}

} // namespace velmor_test::oauth
