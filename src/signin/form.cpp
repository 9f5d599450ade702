/*
 * Builds and reads the address texts of the sign-in: form-encoded bodies and queries, path
 * segments and the PKCE challenge. Two escaping rules live side by side and must not be swapped:
 * form data writes a space as "+", a path segment as "%20". Reading goes through a full address
 * parse first, then walks the raw query and decodes piece by piece.
 */
#include "signin/form.hpp"

#include <openssl/sha.h>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <engine/base64.hpp>

namespace velmor_client::signin {
namespace {

void encode_into(std::string& out, std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        // Bytes from 0x80 up may be negative as char and would give a wrong index into the digits.
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out.push_back('+');
        } else if (c == '*' || c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                   (c >= 'a' && c <= 'z')) {
            // The rest is escaped in upper-case hex, so "a b~" becomes "a+b%7E".
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a space, a valid percent escape is its byte, anything else stays.
std::string form_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Both digits must lie inside the text: "%41" gives "A" (4 * 16 + 1 = 65), while a
            // final "%4" stays as it is.
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::optional<std::string> first_pair(std::string_view query, std::string_view name) {
    while (true) {
        // Splitting comes before decoding, so an escaped "&" or "=" inside a value does not cut it
        // short.
        auto amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        if (!piece.empty()) {
            auto eq = piece.find('=');
            std::string key = form_decode(piece.substr(0, eq));
            // Names are compared after decoding and the first match wins. A name without "="
            // counts as present with an empty value.
            if (key == name) return eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
        }
        if (amp == std::string_view::npos) return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

} // namespace

std::string form_encode(const Pairs& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        encode_into(out, name);
        out.push_back('=');
        encode_into(out, value);
    }
    return out;
}

std::optional<std::string> query_value(std::string_view address, std::string_view name) {
    auto parsed = boost::urls::parse_uri(address);
    if (!parsed || !parsed->has_query()) return std::nullopt;
    return first_pair(parsed->encoded_query(), name);
}

std::optional<std::string> parse_callback(std::string_view address, std::string_view name) {
    return query_value(address, name);
}

engine::expected<std::string, std::string> with_query(std::string_view address, const Pairs& pairs) {
    auto parsed = boost::urls::parse_uri(address);
    if (!parsed) return engine::unexpected(parsed.error().message());
    boost::urls::url url(*parsed);
    // Pairs are added behind the existing query: "y=1" and the pair z, 2 give "y=1&z=2". The pairs
    // are already encoded, hence the setter for encoded text.
    std::string query = url.has_query() ? std::string(url.encoded_query()) : std::string();
    if (!query.empty()) query.push_back('&');
    query += form_encode(pairs);
    url.set_encoded_query(query);
    return std::string(url.buffer());
}

// A slash becomes "%2F" and so cannot start another segment; unlike in form data, "~" stays and
// "*" becomes "%2A".
std::string path_segment(std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string challenge(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    // The 32 raw digest bytes are encoded, not their hex spelling, as S256 demands.
    return engine::base64::encode_url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

} // namespace velmor_client::signin
