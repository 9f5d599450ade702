/*
 * Turns typed or pasted text into the values a sign-in works with, and makes its random strings.
 * Addresses, invite links and mailed codes are trimmed before they are read. Results are strings
 * of their own, except trim's, which is a view and lasts no longer than the caller's text. Text
 * that does not fit gives nothing, a fallback or an empty string, while a failed random source
 * throws.
 */
#include "signin/text.hpp"

#include <openssl/rand.h>
#include <unicode/normalizer2.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include <engine/json.hpp>

#include <engine/base64.hpp>
#include <engine/unicode.hpp>
#include <engine/utf8.hpp>
#include <velmor_sdk/address.hpp>

namespace velmor_client::signin {
namespace {

// substr clamps to the text's length, so a text shorter than the head compares unequal.
bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// "127.a.b.c" with four decimal parts of at most 255.
bool loopback_v4(std::string_view host) {
    int parts = 0;
    std::size_t at = 0;
    while (true) {
        std::size_t end = host.find('.', at);
        std::string_view part = host.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Three digits at most keep the value below 1000, so it cannot overflow; the empty check
        // turns away "127..0.1" and a trailing dot.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return parts == 4;
}

// Only this computer's own exact loopback names count; "localhost.example" or "127.evil" do not.
bool loopback(std::string_view typed) {
    std::string_view authority = typed.substr(0, typed.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    std::string_view rest;
    // An IPv6 host has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:8080" splits into "[::1]" and ":8080".
    if (starts_with(authority, "[")) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else {
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
    }
    if (!rest.empty() && rest.front() != ':') return false;
    return host == "localhost" || host == "[::1]" || loopback_v4(host);
}

} // namespace

std::string_view trim(std::string_view text) { return engine::unicode::trim_white_space(text); }

std::string address(std::string_view typed) {
    std::string_view text = velmor_sdk::without_trailing_slashes(trim(typed));
    if (text.find("://") != std::string_view::npos) return std::string(text);
    return (loopback(text) ? "http://" : "https://") + std::string(text);
}

std::optional<InviteLink> invite_link(std::string_view typed) {
    std::string_view text = trim(typed);
    constexpr std::string_view mark = "#invite=";
    auto at = text.find(mark);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view head = velmor_sdk::without_trailing_slashes(text.substr(0, at));
    constexpr std::string_view sign_in = "/v1/sign-in";
    while (head.size() >= sign_in.size() && head.substr(head.size() - sign_in.size()) == sign_in)
        head.remove_suffix(sign_in.size());
    head = velmor_sdk::without_trailing_slashes(head);
    std::string_view code = trim(text.substr(at + mark.size()));
    if (head.empty() || code.empty()) return std::nullopt;
    return InviteLink{std::string(head), std::string(code)};
}

std::optional<std::string> mailed_code(std::string_view typed) {
    std::string_view text = trim(typed);
    auto unreserved = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~';
    };
    bool all_unreserved = true;
    for (char c : text) all_unreserved = all_unreserved && unreserved(c);
    // Hyphens count as unreserved here, so this test has to see the text before they are removed.
    // A shorter text, even an empty one, still gives a code.
    if (text.size() >= 25 && all_unreserved) return std::nullopt;
    std::string code;
    // Goes by whole UTF-8 characters, so that white space of several bytes is dropped too: "12
    // 34-56" becomes "123456".
    for (std::size_t at = 0; at < text.size();) {
        const engine::Utf8Char c = engine::decode_utf8(text, at);
        const bool white = c.valid && engine::unicode::is_white_space(c.scalar);
        if (!white && c.scalar != '-') code.append(text.substr(at, c.length));
        at += c.length;
    }
    return code;
}

std::string mailbox(std::string_view id_token) {
    const std::string fallback = "your email";
    auto first = id_token.find('.');
    if (first == std::string_view::npos) return fallback;
    std::string_view payload = id_token.substr(first + 1);
    // The payload lies between the first two dots; with only one dot it is everything after it.
    payload = payload.substr(0, payload.find('.'));
    auto bytes = engine::base64::decode_url(payload);
    if (!bytes) return fallback;
    const auto value = engine::Json::parse(*bytes);
    const std::string* email = value ? value->text("email") : nullptr;
    return email != nullptr ? *email : fallback;
}

std::string slug_for(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfkd->normalize(text, status) : text;
    if (U_FAILURE(status)) decomposed = text;
    // The root locale keeps the result the same under every user's language; Turkish rules would
    // lower "I" to a dotless letter that is no ASCII.
    decomposed.toLower(icu::Locale::getRoot());
    std::string slug;
    for (int32_t at = 0; at < decomposed.length(); at = decomposed.moveIndex32(at, 1)) {
        UChar32 c = decomposed.char32At(at);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            slug.push_back(static_cast<char>(c));
        } else if (slug.empty() || slug.back() != '-') {
            slug.push_back('-');
        }
    }
    // Cut before the dashes are trimmed, so a dash left at the cut goes as well. The slug is plain
    // ASCII here, so no character is split.
    if (slug.size() > 63) slug.resize(63);
    auto first = slug.find_first_not_of('-');
    if (first == std::string::npos) return {};
    return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

std::string random() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the system's secure random source failed");
    // Each half of 16 bytes is one UUID: byte 6 gets the version in its high four bits and byte 8
    // the variant in its top two. 0xFB becomes 0x4B in the first place and 0xBB in the second,
    // which leaves 244 random bits of 256.
    for (std::size_t half : {0u, 16u}) {
        bytes[half + 6] = static_cast<unsigned char>((bytes[half + 6] & 0x0F) | 0x40);
        bytes[half + 8] = static_cast<unsigned char>((bytes[half + 8] & 0x3F) | 0x80);
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

} // namespace velmor_client::signin
