/*
 * Turns bytes into unpadded URL-safe base64 text and back through a small bit buffer, and the
 * decoder takes only the spelling the encoder would produce.
 */
#include "signin/base64url.hpp"

namespace velmor_client::signin {
namespace {
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int value_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
} // namespace

std::string base64url_encode(std::string_view bytes) {
    std::string text;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char b : bytes) {
        bits = (bits << 8) | b;
        count += 8;
        while (count >= 6) {
            count -= 6;
            text.push_back(alphabet[(bits >> count) & 63]);
        }
    }
    // The last 2 or 4 bits are filled up with zeros on the right: the single byte 0xFF becomes
    // "_w".
    if (count > 0) text.push_back(alphabet[(bits << (6 - count)) & 63]);
    return text;
}

std::optional<std::string> base64url_decode(std::string_view text) {
    // One character beyond a group of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int v = value_of(c);
        if (v < 0) return std::nullopt;
        bits = ((bits << 6) | static_cast<unsigned>(v)) & 0xFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    // Leftover bits must be zero, so "_w" reads as 0xFF but "_x" is refused.
    if (count > 0 && (bits & ((1u << count) - 1)) != 0) return std::nullopt;
    return bytes;
}

} // namespace velmor_client::signin
