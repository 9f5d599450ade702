#pragma once
// Unicode text services over UTF-8 strings, on ICU: validity, scalar values, the White_Space
// property, full lower-case mapping and the decomposed normal forms. Ill-formed UTF-8 given to the
// transforming functions is read with U+FFFD in place of each bad sequence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
// The character is a combining mark (general categories Mn, Mc and Me): it joins the character
// before it on screen.
bool is_mark(char32_t c);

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

// Where the character a person sees (an extended grapheme cluster: a letter with its marks, an
// emoji sequence, a flag) ends or starts, by ICU's character break iterator: the boundary after
// byte `at` and the one before it. At the text's ends, the end itself.
std::size_t next_grapheme(std::string_view text, std::size_t at);
std::size_t previous_grapheme(std::string_view text, std::size_t at);

// Embedding levels of a paragraph by the Unicode bidirectional algorithm (ICU's): runs of bytes of
// one level, in logical order, covering the paragraph; odd levels read right to left. The
// paragraph's direction is that of its first strong character (left to right without one). No
// runs when everything is left to right, which is found without ICU for text with no character
// from U+0580 on.
struct BidiRun {
    std::size_t start = 0, end = 0;
    std::uint8_t level = 0;
    friend bool operator==(const BidiRun&, const BidiRun&) = default;
};
struct Bidi {
    std::uint8_t paragraph_level = 0;
    std::vector<BidiRun> runs; // empty: all left to right
};
Bidi bidi(std::string_view paragraph);

// Visual order of items of the given levels on one line (the reordering rule L2): out[v] is the
// logical index of the item shown v-th from the left. `out` takes levels.size() entries.
void visual_order(std::span<const std::uint8_t> levels, std::vector<std::int32_t>& out);

} // namespace engine::unicode
