/*
 * Scans text one scalar at a time for counting, splitting and trimming, and goes through ICU's
 * UTF-16 strings for case mapping and normal forms. The scanning loops share one decoding step,
 * which moves the byte index past what it read, so they end only because each decoded length is
 * above zero. Splitting and trimming return views into the caller's bytes, while the transforming
 * functions return new strings.
 */
#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

namespace engine::unicode {

namespace {

// Decodes the scalar at `i` and advances; a negative result marks an ill-formed sequence.
UChar32 next(std::string_view text, std::size_t& i) {
    const Utf8Char c = decode_utf8(text, i);
    i += c.length;
    // Scalar values are never negative, so -1 cannot be mistaken for a character, not even for a
    // U+FFFD that really stands in the text.
    return c.valid ? static_cast<UChar32>(c.scalar) : -1;
}

icu::UnicodeString from_utf8(std::string_view text) {
    // The length is narrowed to 32 bits, so the text may hold at most INT32_MAX bytes.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Takes ICU's getter as a parameter so that both normal forms share the error handling. ICU owns
// the returned instance, which must not be deleted. On failure the input bytes come back
// unchanged.
std::string normalize(std::string_view text, const icu::Normalizer2* (*instance)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = instance(status);
    if (U_FAILURE(status) || n == nullptr) return std::string(text);
    icu::UnicodeString out = n->normalize(from_utf8(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return to_utf8(out);
}

} // namespace

bool valid_utf8(std::string_view text) { return is_utf8(text); }

std::size_t count_scalars(std::string_view text) {
    std::size_t count = 0;
    // The count rises once per round, whatever the byte length: "aé" is three bytes but two
    // rounds.
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else {
            next(text, i);
        }
    }
    return count;
}

bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0; }

bool is_letter_or_digit(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }

bool is_mark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

// `start` is the byte after the last white space seen. For "a  b" the first space yields [0, 1),
// the second finds an empty piece and adds nothing, and the tail [3, 4) is added after the loop.
std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const UChar32 c = next(text, i);
        // The sign is tested before the cast, which would turn -1 into a huge character value.
        if (c >= 0 && is_white_space(static_cast<char32_t>(c))) {
            if (at > start) pieces.push_back(text.substr(start, at - start));
            start = i;
        }
    }
    if (text.size() > start) pieces.push_back(text.substr(start));
    return pieces;
}

namespace {
// Where the text's non-white part begins and ends; ill-formed bytes count as not white.
std::pair<std::size_t, std::size_t> non_white_span(std::string_view text) {
    // The text's size stands for "nothing found yet", as no character can start there. " a b "
    // gives {1, 4}, and all-white text gives {size, 0}.
    std::size_t first = text.size();
    std::size_t end = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const UChar32 c = next(text, i);
        if (c < 0 || !is_white_space(static_cast<char32_t>(c))) {
            if (first == text.size()) first = at;
            end = i;
        }
    }
    return {first, end};
}
} // namespace

std::string_view trim_white_space(std::string_view text) {
    const auto [first, end] = non_white_span(text);
    // For all-white text `end` is 0 and lies before `first`, so the subtraction would wrap around;
    // that case is answered first.
    return first == text.size() ? text.substr(0, 0) : text.substr(first, end - first);
}

std::string_view trim_white_space_end(std::string_view text) { return text.substr(0, non_white_span(text).second); }

std::string lower(std::string_view text) {
    icu::UnicodeString s = from_utf8(text);
    // The root locale keeps the result independent of the process's default locale; under a
    // Turkish one, "I" would become a dotless "ı".
    s.toLower(icu::Locale::getRoot());
    return to_utf8(s);
}

std::string upper(std::string_view text) {
    icu::UnicodeString s = from_utf8(text);
    s.toUpper(icu::Locale::getRoot());
    return to_utf8(s);
}

std::string nfd(std::string_view text) { return normalize(text, &icu::Normalizer2::getNFDInstance); }

std::string nfkd(std::string_view text) { return normalize(text, &icu::Normalizer2::getNFKDInstance); }

} // namespace engine::unicode
