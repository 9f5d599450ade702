#include "shaper.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::text {

std::size_t WordKeyHash::operator()(const WordKey& k) const noexcept {
    std::size_t h = std::hash<std::string>{}(k.text);
    h ^= (static_cast<std::size_t>(k.face) << 33 | static_cast<std::size_t>(k.rtl) << 32 | k.weight_centi) +
         0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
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

// Characters drawn with the character before them, in its face: joiners, spaces, emoji modifiers
// and tags (which no text face has, and which shaping hides or joins).
bool joins_neighbour(char32_t c) {
    return c < 0x20 || engine::unicode::is_white_space(c) || c == 0x200C || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// The face for character `c`: the word's own face, then its chain, then the system's fonts; with
// none, the word's own face draws its box. A mark stays in its base's face when that has it, so
// that it is placed on the base.
FontId pick_face(Fonts& fonts, FontId primary, char32_t c, FontId current, float weight) {
    const bool mark = engine::unicode::is_mark(c);
    if (mark && fonts.has_glyph(current, c)) return current;
    if (fonts.has_glyph(primary, c)) return primary;
    if (joins_neighbour(c)) return current;
    for (FontId f : fonts.fallbacks(primary))
        if (fonts.has_glyph(f, c)) return f;
    if (auto f = fonts.system_face(c, weight)) return *f;
    return mark ? current : primary;
}

} // namespace

namespace {

WordKey word_key(std::string_view word, FontId face, float weight, bool rtl) {
    return {std::string(word), face.index, static_cast<std::uint32_t>(std::lround(std::max(weight, 0.0f) * 100)), rtl};
}

} // namespace

void TextSystem::Cache::forget(std::string_view word, FontId face, float weight, bool rtl) {
    words.erase(word_key(word, face, weight, rtl));
}

const ShapedWord& TextSystem::Cache::shape(Fonts& fonts, std::string_view word, FontId face, float weight, bool rtl) {
    if (fonts.generation() != fonts_generation) {
        words.clear();
        fonts_generation = fonts.generation();
    }
    WordKey key = word_key(word, face, weight, rtl);
    if (auto it = words.find(key); it != words.end()) return it->second;

    ShapedWord out;
    auto& impl = fonts.impl();
    // Runs of one face each, in the word's order; a run is the spans of it that are shaped (marks
    // past the limit left out).
    struct Span {
        std::size_t start, end;
    };
    std::vector<std::vector<ShapedGlyph>> runs;
    auto shape_run = [&](const std::vector<Span>& spans, FontId run_face) {
        if (spans.empty()) return;
        hb_buffer_clear_contents(buffer);
        // Appended pieces keep clusters as bytes of the word, with the word around them as context.
        for (const Span& sp : spans)
            hb_buffer_add_utf8(buffer, word.data(), static_cast<int>(word.size()), static_cast<unsigned>(sp.start),
                               static_cast<int>(sp.end - sp.start));
        hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_font_t* font = impl.hb_font(run_face, weight);
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        auto* info = hb_buffer_get_glyph_infos(buffer, &n);
        auto* pos = hb_buffer_get_glyph_positions(buffer, &n);
        const float em = 1.0f / fonts.metrics(run_face).units_per_em;
        std::vector<ShapedGlyph>& glyphs = runs.emplace_back();
        glyphs.reserve(n);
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
            glyphs.push_back(sg);
        }
    };
    std::vector<Span> spans;
    FontId current = face;
    bool first = true;
    std::size_t marks = 0; // marks in a row so far
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t at = i;
        const char32_t c = next_codepoint(word, i);
        const bool mark = engine::unicode::is_mark(c);
        marks = mark ? marks + 1 : 0;
        if (marks > max_marks_shaped) continue; // kept in the text, drawn with the first ones only
        const FontId f = pick_face(fonts, face, c, current, weight);
        if (first || !(f == current)) {
            if (!first) shape_run(spans, current);
            spans.clear();
            current = f;
            first = false;
        }
        if (!spans.empty() && spans.back().end == at) spans.back().end = i;
        else spans.push_back({at, i});
    }
    shape_run(spans, current);
    // Runs read right to left are seen last one first.
    if (rtl) std::reverse(runs.begin(), runs.end());
    for (auto& r : runs) out.glyphs.insert(out.glyphs.end(), r.begin(), r.end());
    return words.emplace(std::move(key), std::move(out)).first->second;
}

} // namespace engine::text
