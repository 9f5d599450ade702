#include "shaper.hpp"

#include <algorithm>
#include <cmath>

namespace engine::text {

TextSystem::TextSystem() : cache_(std::make_unique<Cache>()) {}
TextSystem::~TextSystem() = default;
std::size_t TextSystem::cached_words() const { return cache_->words.size(); }

namespace {

struct Builder {
    TextLayout& out;
    float size, line_height, ascent_px, descent_px, spacing;
    std::optional<float> wrap_at;
    float pen = 0;
    float visible_end = 0;  // pen after the last non-space glyph
    float glyph_end = 0;    // pen after the last glyph
    LayoutLine line;

    void start_line(std::uint32_t byte) {
        line = LayoutLine{};
        line.first_glyph = line.end_glyph = static_cast<std::uint32_t>(out.glyphs.size());
        line.start_byte = line.end_byte = byte;
        line.top = static_cast<float>(out.lines.size()) * line_height;
        line.height = line_height;
        line.baseline = line.top + (line_height - (ascent_px + descent_px)) * 0.5f + ascent_px;
        pen = visible_end = glyph_end = 0;
    }
    void end_line(std::uint32_t end_byte) {
        line.end_glyph = static_cast<std::uint32_t>(out.glyphs.size());
        line.end_byte = end_byte;
        line.width = visible_end;
        out.lines.push_back(line);
    }
    float glyph_width(const ShapedGlyph& g) const { return g.advance * size + (g.cluster_start ? spacing : 0); }
    void place(const ShapedGlyph& g, std::uint32_t word_start) {
        PlacedGlyph p;
        p.font = g.font;
        p.glyph = g.glyph;
        p.x = pen + g.x_offset * size;
        p.baseline = line.baseline - g.y_offset * size;
        p.advance = glyph_width(g);
        p.byte = word_start + g.cluster;
        out.glyphs.push_back(p);
        pen += p.advance;
        glyph_end = pen;
        if (!g.space) visible_end = pen;
    }
};

}  // namespace

TextLayout TextSystem::layout(std::string_view text, const LayoutRequest& req) {
    TextLayout out;
    const TextFont& font = req.font;
    const FontId face = font.font.index < fonts_.size() ? font.font : fonts_.default_font();
    out.size = std::max(font.size, 0.0f);
    out.weight = font.weight;
    const float size = out.size;
    const float lh = std::max(font.line_height.resolve(size), 0.0f);
    float ascent = 0.8f * size, descent = 0.2f * size;
    if (fonts_.size() > 0) {
        const auto& m = fonts_.metrics(face);
        ascent = m.ascent / m.units_per_em * size;
        descent = m.descent / m.units_per_em * size;
    }
    std::optional<float> wrap;
    if (req.line_break == LineBreak::WordOrCharacter && req.max_width && std::isfinite(*req.max_width))
        wrap = std::max(*req.max_width, 0.0f);
    Builder b{out, size, lh, ascent, descent, font.letter_spacing, wrap, 0, 0, 0, LayoutLine{}};
    constexpr float slack = 0.01f;  // measured widths laid out again must not wrap from rounding

    std::size_t i = 0;
    b.start_line(0);
    while (true) {
        // One paragraph: up to the next line break.
        std::size_t end = text.find('\n', i);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::size_t para_end = end;
        if (para_end > i && text[para_end - 1] == '\r') --para_end;
        std::size_t w = i;
        while (w < para_end && fonts_.size() > 0) {
            // A word: its letters, then the spaces after it.
            std::size_t k = w;
            while (k < para_end && text[k] != ' ' && text[k] != '\t') {
                std::size_t probe = k;
                const char32_t c = next_codepoint(text, probe);
                if (c == 0xA0 || c == 0x3000) break;
                k = probe;
            }
            while (k < para_end && (text[k] == ' ' || text[k] == '\t')) ++k;
            if (k == w) {  // a lone wide space
                std::size_t probe = k;
                next_codepoint(text, probe);
                k = probe;
            }
            const std::string_view word = text.substr(w, k - w);
            const ShapedWord& shaped = cache_->shape(fonts_, word, face, font.weight);
            float visible = 0, pen = 0;
            for (const auto& g : shaped.glyphs) {
                pen += b.glyph_width(g);
                if (!g.space) visible = pen;
            }
            const auto word_start = static_cast<std::uint32_t>(w);
            if (wrap && out.glyphs.size() > b.line.first_glyph &&
                b.pen + visible > *wrap + slack) {
                b.end_line(word_start);
                b.start_line(word_start);
            }
            if (wrap && visible > *wrap + slack) {
                // The word alone does not fit: break it between clusters.
                for (const auto& g : shaped.glyphs) {
                    if (g.cluster_start && !g.space && out.glyphs.size() > b.line.first_glyph &&
                        b.pen + b.glyph_width(g) > *wrap + slack) {
                        b.end_line(word_start + g.cluster);
                        b.start_line(word_start + g.cluster);
                    }
                    b.place(g, word_start);
                }
            } else {
                for (const auto& g : shaped.glyphs) b.place(g, word_start);
            }
            w = k;
        }
        b.end_line(static_cast<std::uint32_t>(para_end));
        if (last) break;
        i = end + 1;
        b.start_line(static_cast<std::uint32_t>(i));
    }

    for (const auto& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = static_cast<float>(out.lines.size()) * lh;
    if (req.justify == Justify::Center) {
        const float box = (req.max_width && std::isfinite(*req.max_width)) ? *req.max_width : out.width;
        for (auto& l : out.lines) {
            l.left = (box - l.width) * 0.5f;
            for (std::uint32_t g = l.first_glyph; g < l.end_glyph; ++g) out.glyphs[g].x += l.left;
        }
    }
    return out;
}

TextSystem::Size TextSystem::measure(std::string_view text, const LayoutRequest& request) {
    const TextLayout l = layout(text, request);
    return {l.width, l.height};
}

TextSystem::Caret TextSystem::caret_at(const TextLayout& layout, std::size_t byte, std::size_t text_bytes) {
    Caret c;
    if (layout.lines.empty()) return c;
    byte = std::min(byte, text_bytes);
    std::size_t li = 0;
    for (std::size_t k = 0; k < layout.lines.size(); ++k)
        if (layout.lines[k].start_byte <= byte) li = k;
    const auto& line = layout.lines[li];
    c.line = li;
    c.top = line.top;
    c.height = line.height;
    c.x = line.left;
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
        const auto& pg = layout.glyphs[g];
        if (pg.byte >= byte) {
            c.x = pg.x;
            return c;
        }
        c.x = pg.x + pg.advance;
    }
    return c;
}

std::size_t TextSystem::byte_at(const TextLayout& layout, float x, float y, std::size_t text_bytes) {
    if (layout.lines.empty()) return 0;
    std::size_t li = layout.lines.size() - 1;
    for (std::size_t k = 0; k < layout.lines.size(); ++k)
        if (y < layout.lines[k].top + layout.lines[k].height) {
            li = k;
            break;
        }
    const auto& line = layout.lines[li];
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
        const auto& pg = layout.glyphs[g];
        if (x < pg.x + pg.advance * 0.5f) return pg.byte;
    }
    // After the last glyph: the line's end, before a trailing space that a soft break ends on.
    std::size_t end = line.end_byte;
    if (li + 1 < layout.lines.size() && layout.lines[li + 1].start_byte == line.end_byte && line.end_glyph > line.first_glyph)
        end = layout.glyphs[line.end_glyph - 1].byte;
    return std::min(end, text_bytes);
}

}  // namespace engine::text
