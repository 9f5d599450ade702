// The bidirectional algorithm on ICU's ubidi, over UTF-8: the paragraph goes to UTF-16 once, with
// the byte each UTF-16 unit came from, so levels come back as byte runs.
#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <unicode/ubidi.h>

#include <algorithm>
#include <memory>

namespace engine::unicode {

namespace {

struct BidiCloser {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};

// Whether any character of the text is read right to left (Hebrew, Arabic, Syriac, Thaana, N'Ko
// and the others from U+0590 to U+08FF, their presentation forms, the right-to-left scripts and
// symbols of the higher planes) or is a right-to-left mark or embedding. Text without any is
// wholly left to right, and ICU is not asked.
bool may_hold_right_to_left(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0xD6) continue; // below U+0580, or inside a character
        const char32_t c = decode_utf8(text, i).scalar;
        if ((c >= 0x0590 && c <= 0x08FF) || c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067 ||
            (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
            (c >= 0x1E800 && c <= 0x1EFFF))
            return true;
    }
    return false;
}

} // namespace

Bidi bidi(std::string_view paragraph) {
    Bidi out;
    if (!may_hold_right_to_left(paragraph) || paragraph.size() > static_cast<std::size_t>(INT32_MAX / 2)) return out;
    std::vector<UChar> units;
    std::vector<std::size_t> byte_of; // the byte each UTF-16 unit starts at, then the end
    units.reserve(paragraph.size());
    byte_of.reserve(paragraph.size() + 1);
    for (std::size_t i = 0; i < paragraph.size();) {
        const Utf8Char c = decode_utf8(paragraph, i);
        if (c.scalar >= 0x10000) {
            units.push_back(static_cast<UChar>(0xD800 + ((c.scalar - 0x10000) >> 10)));
            units.push_back(static_cast<UChar>(0xDC00 + ((c.scalar - 0x10000) & 0x3FF)));
            byte_of.push_back(i);
        } else {
            units.push_back(static_cast<UChar>(c.scalar));
        }
        byte_of.push_back(i);
        i += c.length;
    }
    byte_of.push_back(paragraph.size());

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> b(ubidi_open());
    if (!b) return out;
    ubidi_setPara(b.get(), units.data(), static_cast<int32_t>(units.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_FAILURE(status) || ubidi_getDirection(b.get()) == UBIDI_LTR) return out;
    out.paragraph_level = ubidi_getParaLevel(b.get());
    const auto length = static_cast<int32_t>(units.size());
    for (int32_t at = 0; at < length;) {
        int32_t limit = length;
        UBiDiLevel level = 0;
        ubidi_getLogicalRun(b.get(), at, &limit, &level);
        if (limit <= at) break;
        out.runs.push_back({byte_of[static_cast<std::size_t>(at)], byte_of[static_cast<std::size_t>(limit)],
                            static_cast<std::uint8_t>(level)});
        at = limit;
    }
    return out;
}

void visual_order(std::span<const std::uint8_t> levels, std::vector<std::int32_t>& out) {
    out.resize(levels.size());
    if (levels.empty()) return;
    ubidi_reorderVisual(reinterpret_cast<const UBiDiLevel*>(levels.data()), static_cast<int32_t>(levels.size()),
                        out.data());
}

} // namespace engine::unicode
