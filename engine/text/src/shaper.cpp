/*
 * Turns a word into positioned glyphs with HarfBuzz and remembers the result, so that a repeated
 * word costs one map lookup. A word is walked by codepoint, each is given a face, and each stretch
 * sharing a face is shaped on its own and appended to one glyph list. Kept words hold until the
 * font set's generation changes or the word is forgotten.
 */
#include "shaper.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <cmath>
#include <functional>

namespace engine::text {

std::size_t WordKeyHash::operator()(const WordKey& k) const noexcept {
    std::size_t h = std::hash<std::string>{}(k.text);
    h ^= (static_cast<std::size_t>(k.face) << 32 | k.weight_centi) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

char32_t next_codepoint(std::string_view s, std::size_t& i) {
    const Utf8Char c = decode_utf8(s, i);
    i += c.length;
    return c.scalar;
}

TextSystem::Cache::Cache() : buffer(hb_buffer_create()) {}
TextSystem::Cache::~Cache() { hb_buffer_destroy(buffer); }

namespace {

// The order of the tests matters: a mark or space that the primary face has still takes the
// primary, and the neighbour's face is used only when it lacks one. With no fallback either, the
// primary is returned and draws its missing glyph.
FontId pick_face(const Fonts& fonts, FontId primary, char32_t c, FontId current) {
    if (fonts.has_glyph(primary, c)) return primary;
    if (c < 0x20 || engine::unicode::is_white_space(c) || (c >= 0x300 && c < 0x370) || c == 0x200D ||
        (c >= 0xFE00 && c <= 0xFE0F))
        return current; // joiners, marks and spaces stay with their neighbours
    for (FontId f : fonts.fallbacks(primary))
        if (fonts.has_glyph(f, c)) return f;
    return primary;
}

} // namespace

namespace {

// Weights are keyed in hundredths, so 400.004 and 400 share an entry; negative weights count as 0.
WordKey word_key(std::string_view word, FontId face, float weight) {
    return {std::string(word), face.index, static_cast<std::uint32_t>(std::lround(std::max(weight, 0.0f) * 100))};
}

} // namespace

void TextSystem::Cache::forget(std::string_view word, FontId face, float weight) {
    words.erase(word_key(word, face, weight));
}

// The reference points into `words`: adding other words leaves it valid, but forgetting this word
// or a change of font generation ends it.
const ShapedWord& TextSystem::Cache::shape(Fonts& fonts, std::string_view word, FontId face, float weight) {
    if (fonts.generation() != fonts_generation) {
        words.clear();
        fonts_generation = fonts.generation();
    }
    WordKey key = word_key(word, face, weight);
    if (auto it = words.find(key); it != words.end()) return it->second;

    ShapedWord out;
    auto& impl = fonts.impl();
    // Split the word into runs of one face each.
    std::size_t i = 0;
    FontId current = face;
    std::size_t run_start = 0;
    auto flush = [&](std::size_t start, std::size_t end, FontId run_face) {
        if (start >= end) return;
        hb_buffer_clear_contents(buffer);
        // The whole word is passed with the run's range, so HarfBuzz sees the neighbouring text as
        // context and clusters count bytes from the word's start, not the run's.
        hb_buffer_add_utf8(buffer, word.data(), static_cast<int>(word.size()), static_cast<unsigned>(start),
                           static_cast<int>(end - start));
        hb_buffer_guess_segment_properties(buffer);
        hb_font_t* font = impl.hb_font(run_face, weight);
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        auto* info = hb_buffer_get_glyph_infos(buffer, &n);
        auto* pos = hb_buffer_get_glyph_positions(buffer, &n);
        // Taken per run, since a fallback face may have other units per em than the primary.
        const float em = 1.0f / fonts.metrics(run_face).units_per_em;
        std::uint32_t last_cluster = UINT32_MAX;
        for (unsigned g = 0; g < n; ++g) {
            std::size_t ci = info[g].cluster;
            const char32_t c = next_codepoint(word, ci);
            ShapedGlyph sg;
            sg.font = run_face;
            sg.glyph = info[g].codepoint;
            sg.advance = pos[g].x_advance * em;
            sg.x_offset = pos[g].x_offset * em;
            sg.y_offset = pos[g].y_offset * em;
            sg.cluster = info[g].cluster;
            sg.space = engine::unicode::is_white_space(c);
            sg.cluster_start = info[g].cluster != last_cluster;
            last_cluster = info[g].cluster;
            out.glyphs.push_back(sg);
        }
    };
    bool first = true;
    while (i < word.size()) {
        const std::size_t at = i;
        const char32_t c = next_codepoint(word, i);
        FontId f = pick_face(fonts, face, c, current);
        if (first) {
            current = f;
            first = false;
        } else if (!(f == current)) {
            // The run ends before this character: faces A, B, A over bytes of length 1, 3, 1 give
            // runs [0,1), [1,4) and [4,5).
            flush(run_start, at, current);
            run_start = at;
            current = f;
        }
    }
    flush(run_start, word.size(), current);
    return words.emplace(std::move(key), std::move(out)).first->second;
}

} // namespace engine::text
