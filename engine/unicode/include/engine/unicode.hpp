#pragma once
// Unicode text services over UTF-8 strings, on ICU: validity, scalar values, the White_Space
// property, full lower-case mapping and the decomposed normal forms. Ill-formed UTF-8 given to the
// transforming functions is read with U+FFFD in place of each bad sequence.
#include <cstddef>
#include <string>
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

// The pieces of `text` between runs of White_Space characters; empty pieces are dropped.
std::vector<std::string_view> split_white_space(std::string_view text);

// `text` without the White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);
// `text` without the White_Space characters at its end.
std::string_view trim_white_space_end(std::string_view text);

// Full (not simple) lower-case mapping, language-neutral: "İ" becomes "i̇".
std::string lower(std::string_view text);

// Canonical (NFD) and compatibility (NFKD) decomposition.
std::string nfd(std::string_view text);
std::string nfkd(std::string_view text);

} // namespace engine::unicode
