#pragma once
// Unicode text services over UTF-8 strings, on ICU: validity, scalar values, the White_Space
// property, full lower-case mapping and the decomposed normal forms. Ill-formed UTF-8 given to the
// transforming functions is read with U+FFFD in place of each bad sequence.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace engine::unicode {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool valid_utf8(std::string_view text);

// The number of Unicode scalar values (each ill-formed sequence counts as one).
std::size_t count_scalars(std::string_view text);

// The character has the Unicode White_Space property.
bool is_white_space(char32_t c);

// The character is a letter or a decimal digit (general categories L* and Nd).
bool is_letter_or_digit(char32_t c);
// The pieces of `text` between runs of White_Space characters; empty pieces are dropped.
std::vector<std::string_view> split_white_space(std::string_view text);

// `text` without the White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);
// `text` without the White_Space characters at its end.
std::string_view trim_white_space_end(std::string_view text);

// Full (not simple) lower-case mapping, language-neutral: "İ" becomes "i̇".
std::string lower(std::string_view text);

// Full (not simple) upper-case mapping, language-neutral: "ß" becomes "SS", "ﬁ" becomes "FI".
std::string upper(std::string_view text);

// Canonical (NFD) and compatibility (NFKD) decomposition.
std::string nfd(std::string_view text);
std::string nfkd(std::string_view text);

// Where a line may end, by the Unicode line-breaking rules (ICU's line break iterator): the byte
// offsets at which a new line may start, ascending, after 0 and ending with the text's size (for an
// empty text: none). Spaces stay at the end of the line before a break; a hyphen ends its line.
// Keeps its ICU iterator between calls; one per thread.
class LineBreaker {
public:
    LineBreaker();
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;
    // Replaces `out` with the break offsets of `text`.
    void breaks(std::string_view text, std::vector<std::size_t>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
std::vector<std::size_t> line_breaks(std::string_view text);

// The word around byte `at`, by the Unicode word boundaries (ICU's word break iterator), as
// [start, end) bytes: letters and digits together, a run of spaces together, each other symbol
// alone. At the text's end, the word before it.
std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t at);

} // namespace engine::unicode
