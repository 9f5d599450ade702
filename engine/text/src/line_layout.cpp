#include "shaper.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

#include <algorithm>
#include <cmath>

namespace engine::text {

TextSystem::TextSystem() : cache_(std::make_unique<Cache>()) {}
TextSystem::~TextSystem() = default;
std::size_t TextSystem::cached_words() const { return cache_->words.size(); }

namespace {

// A word's piece of one bidi level, shaped.
struct Piece {
    const ShapedWord* shaped;
    std::uint32_t start, end;
    std::uint8_t level;
};

struct Builder {
    TextLayout& out;
    float size, line_height, ascent_px, descent_px, spacing;
    std::optional<float> wrap_at;
    float pen = 0;
    float visible_end = 0; // pen after the last non-space glyph
    float glyph_end = 0;   // pen after the last glyph
    LayoutLine line;
    // With text read right to left in the paragraph: each glyph's level and piece on this line,
    // and where the last non-space glyph is, for putting the line in the order it is seen.
    bool bidi = false;
    std::vector<std::uint8_t> levels;
    std::vector<std::uint32_t> pieces;
    std::uint32_t visible_glyphs = 0;
    std::uint32_t piece = 0;

    void start_line(std::uint32_t byte) {
        line = LayoutLine{};
        line.first_glyph = line.end_glyph = static_cast<std::uint32_t>(out.glyphs.size());
        line.start_byte = line.end_byte = byte;
        line.top = static_cast<float>(out.lines.size()) * line_height;
        line.height = line_height;
        line.baseline = line.top + (line_height - (ascent_px + descent_px)) * 0.5f + ascent_px;
        pen = visible_end = glyph_end = 0;
        levels.clear();
        pieces.clear();
        visible_glyphs = 0;
    }
    void end_line(std::uint32_t end_byte) {
        line.end_glyph = static_cast<std::uint32_t>(out.glyphs.size());
        line.end_byte = end_byte;
        line.width = visible_end;
        if (bidi) reorder();
        out.lines.push_back(line);
    }
    float glyph_width(const ShapedGlyph& g) const { return g.advance * size + (g.cluster_start ? spacing : 0); }
    void place(const ShapedGlyph& g, std::uint32_t word_start, std::uint8_t level = 0) {
        PlacedGlyph p;
        p.font = g.font;
        p.glyph = g.glyph;
        p.x = pen + g.x_offset * size;
        p.baseline = line.baseline - g.y_offset * size;
        p.advance = glyph_width(g);
        p.byte = word_start + g.cluster;
        p.rtl = (level & 1) != 0;
        out.glyphs.push_back(p);
        pen += p.advance;
        glyph_end = pen;
        if (!g.space) visible_end = pen;
        if (bidi) {
            levels.push_back(level);
            pieces.push_back(piece);
            if (!g.space) visible_glyphs = static_cast<std::uint32_t>(levels.size());
        }
    }
    // The line's pieces in the order they are seen (each piece's glyphs already are), the spaces
    // that end it last, so that its width and wrapping stay as laid out.
    void reorder() {
        const std::uint32_t first = line.first_glyph, count = line.end_glyph - first;
        if (count == 0 || std::none_of(levels.begin(), levels.begin() + visible_glyphs, [](std::uint8_t l) { return l > 0; }))
            return;
        std::vector<std::uint8_t> piece_levels;
        std::vector<std::uint32_t> piece_starts;
        for (std::uint32_t k = 0; k < visible_glyphs; ++k)
            if (k == 0 || pieces[k] != pieces[k - 1]) {
                piece_starts.push_back(k);
                piece_levels.push_back(levels[k]);
            }
        piece_starts.push_back(visible_glyphs);
        std::vector<std::int32_t> order;
        engine::unicode::visual_order(piece_levels, order);
        std::vector<PlacedGlyph> seen;
        seen.reserve(count);
        float from = 0, to = 0; // pens as laid out and as seen
        std::vector<float> pens(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            pens[k] = from;
            from += out.glyphs[first + k].advance;
        }
        auto put = [&](std::uint32_t k) {
            PlacedGlyph g = out.glyphs[first + k];
            g.x = to + (g.x - pens[k]);
            to += g.advance;
            seen.push_back(g);
        };
        for (std::int32_t v : order)
            for (std::uint32_t k = piece_starts[static_cast<std::size_t>(v)]; k < piece_starts[static_cast<std::size_t>(v) + 1]; ++k)
                put(k);
        for (std::uint32_t k = visible_glyphs; k < count; ++k) put(k);
        std::copy(seen.begin(), seen.end(), out.glyphs.begin() + first);
    }
};

// Words shaped once and kept: beyond this many the cache starts over, and a word longer than
// `longest_kept_word` bytes (a run without a break opportunity) is dropped once placed.
constexpr std::size_t most_words_kept = 1u << 16;
constexpr std::size_t longest_kept_word = 4096;
// Bytes of a paragraph whose line-break opportunities are found at once.
constexpr std::size_t break_window = 64 * 1024;

} // namespace

TextLayout TextSystem::layout(std::string_view text, const LayoutRequest& req) {
    TextLayout out;
    if (cache_->words.size() > most_words_kept) cache_->words.clear();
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
    Builder b{out, size, lh, ascent, descent, font.letter_spacing, wrap};
    std::vector<Piece> pieces; // of the word being placed
    // Lines past max_lines are dropped: laying them out would be work thrown away.
    const auto enough = [&] { return req.max_lines > 0 && out.lines.size() > req.max_lines; };
    constexpr float slack = 0.01f; // measured widths laid out again must not wrap from rounding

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
        // Wrapping lines break where the Unicode line-breaking rules allow; unwrapped ones are cut
        // into words at spaces only, which is cheaper and shapes the same.
        // A long paragraph's opportunities are found a window at a time, each window starting at
        // an opportunity, so that a text cut short by max_lines is read no further than it shows
        // and the offsets of a long one never all lie in memory at once.
        std::vector<std::size_t>& cuts = cache_->cuts;
        std::size_t window = i, window_end = i, next_cut = 0;
        const auto find_cuts = [&](std::size_t from) {
            window = from;
            window_end = std::min(para_end, from + break_window);
            while (window_end < para_end && window_end > from && (text[window_end] & 0xC0) == 0x80) --window_end;
            cache_->breaker.breaks(text.substr(window, window_end - window), cuts);
            // The window's own end is no opportunity unless the paragraph ends there.
            if (window_end < para_end && !cuts.empty() && cuts.back() >= window_end - window) cuts.pop_back();
            next_cut = 0;
        };
        if (wrap && fonts_.size() > 0) find_cuts(i);
        // Right-to-left text splits words where the level changes; lines are then reordered.
        const engine::unicode::Bidi bidi =
            fonts_.size() > 0 ? engine::unicode::bidi(text.substr(i, para_end - i)) : engine::unicode::Bidi{};
        b.bidi = !bidi.runs.empty();
        std::size_t next_run = 0;
        while (w < para_end && fonts_.size() > 0 && !enough()) {
            std::size_t k = w;
            if (wrap) {
                // A piece between two break opportunities, with the spaces before the second.
                while (next_cut < cuts.size() && window + cuts[next_cut] <= w) ++next_cut;
                if (next_cut == cuts.size() && window_end < para_end && w > window) {
                    find_cuts(w);
                    while (next_cut < cuts.size() && window + cuts[next_cut] <= w) ++next_cut;
                }
                // A run with no opportunity in its window goes on into the next ones, so that one
                // longer than a window (a letter under thousands of marks) is shaped whole.
                while (next_cut == cuts.size() && window_end < para_end) find_cuts(window_end);
                k = next_cut < cuts.size() ? window + cuts[next_cut] : window_end;
            } else {
                // A word: its letters, then the spaces after it.
                while (k < para_end && text[k] != ' ' && text[k] != '\t') {
                    std::size_t probe = k;
                    const char32_t c = next_codepoint(text, probe);
                    if (c == 0xA0 || c == 0x3000) break;
                    k = probe;
                }
                while (k < para_end && (text[k] == ' ' || text[k] == '\t')) ++k;
                if (k == w) { // a lone wide space
                    std::size_t probe = k;
                    next_codepoint(text, probe);
                    k = probe;
                }
            }
            // The word's pieces of one level each (one piece without right-to-left text).
            std::vector<Piece>& word_pieces = pieces;
            word_pieces.clear();
            if (!b.bidi) {
                word_pieces.push_back({&cache_->shape(fonts_, text.substr(w, k - w), face, font.weight),
                                       static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(k), 0});
            } else {
                for (std::size_t p = w; p < k;) {
                    while (next_run < bidi.runs.size() && i + bidi.runs[next_run].end <= p) ++next_run;
                    const auto& run = bidi.runs[std::min(next_run, bidi.runs.size() - 1)];
                    const std::size_t e = std::min(k, i + run.end);
                    const bool rtl = (run.level & 1) != 0;
                    word_pieces.push_back({&cache_->shape(fonts_, text.substr(p, e - p), face, font.weight, rtl),
                                           static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(e), run.level});
                    p = std::max(e, p + 1);
                }
            }
            float visible = 0, pen = 0;
            for (const Piece& piece : word_pieces)
                for (const auto& g : piece.shaped->glyphs) {
                    pen += b.glyph_width(g);
                    if (!g.space) visible = pen;
                }
            const auto word_start = static_cast<std::uint32_t>(w);
            if (wrap && out.glyphs.size() > b.line.first_glyph && b.pen + visible > *wrap + slack) {
                b.end_line(word_start);
                b.start_line(word_start);
            }
            const bool split = wrap && visible > *wrap + slack;
            for (const Piece& piece : word_pieces) {
                ++b.piece;
                for (const auto& g : piece.shaped->glyphs) {
                    // A word that alone does not fit breaks between clusters.
                    if (split && g.cluster_start && !g.space && out.glyphs.size() > b.line.first_glyph &&
                        b.pen + b.glyph_width(g) > *wrap + slack) {
                        b.end_line(piece.start + g.cluster);
                        b.start_line(piece.start + g.cluster);
                    }
                    b.place(g, piece.start, piece.level);
                }
            }
            if (k - w > longest_kept_word)
                for (const Piece& piece : word_pieces)
                    cache_->forget(text.substr(piece.start, piece.end - piece.start), face, font.weight,
                                   (piece.level & 1) != 0);
            w = k;
        }
        if (enough()) break;
        b.end_line(static_cast<std::uint32_t>(para_end));
        if (last) break;
        i = end + 1;
        b.start_line(static_cast<std::uint32_t>(i));
    }

    const bool cut = req.max_lines > 0 && out.lines.size() > req.max_lines;
    if (cut) {
        out.glyphs.resize(out.lines[req.max_lines].first_glyph);
        out.lines.resize(req.max_lines);
    }
    if (req.ellipsis && fonts_.size() > 0) {
        const float limit =
            (req.max_width && std::isfinite(*req.max_width)) ? std::max(*req.max_width, 0.0f) : INFINITY;
        // Only the last line can have lines cut after it; any line can be too wide when unwrapped.
        for (std::size_t k = 0; k < out.lines.size(); ++k) {
            const bool last_line = k + 1 == out.lines.size();
            if ((last_line && cut) || out.lines[k].width > limit + slack) {
                ellipsize(out, k, text, face, font, limit);
            }
        }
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

void TextSystem::ellipsize(TextLayout& out, std::size_t index, std::string_view text, FontId face, const TextFont& font,
                           float limit) {
    LayoutLine& line = out.lines[index];
    const float size = out.size;
    const ShapedWord& dots = cache_->shape(fonts_, "\u2026", face, font.weight);
    float dots_width = 0;
    for (const auto& g : dots.glyphs) dots_width += g.advance * size + (g.cluster_start ? font.letter_spacing : 0);
    auto is_space = [&](std::uint32_t byte) {
        return byte < text.size() && engine::unicode::is_white_space(decode_utf8(text, byte).scalar);
    };
    // Whole clusters come off the end, trailing spaces too, until the dots fit after what is left.
    std::uint32_t end = line.end_glyph;
    std::uint32_t cut_byte = line.end_byte;
    auto pen_after = [&](std::uint32_t e) {
        return e > line.first_glyph ? out.glyphs[e - 1].x + out.glyphs[e - 1].advance : line.left;
    };
    while (end > line.first_glyph &&
           (pen_after(end) + dots_width > limit + 0.01f || is_space(out.glyphs[end - 1].byte))) {
        const std::uint32_t byte = out.glyphs[end - 1].byte;
        while (end > line.first_glyph && out.glyphs[end - 1].byte == byte) --end;
        cut_byte = byte;
    }
    float pen = pen_after(end);
    // The glyphs after the line move up to close the gap (only the last line has none).
    std::vector<PlacedGlyph> tail(out.glyphs.begin() + line.end_glyph, out.glyphs.end());
    out.glyphs.resize(end);
    for (const auto& g : dots.glyphs) {
        PlacedGlyph p;
        p.font = g.font;
        p.glyph = g.glyph;
        p.x = pen + g.x_offset * size;
        p.baseline = line.baseline - g.y_offset * size;
        p.advance = g.advance * size + (g.cluster_start ? font.letter_spacing : 0);
        p.byte = cut_byte;
        out.glyphs.push_back(p);
        pen += p.advance;
    }
    const auto shift = static_cast<std::int64_t>(out.glyphs.size()) - static_cast<std::int64_t>(line.end_glyph);
    line.end_glyph = static_cast<std::uint32_t>(out.glyphs.size());
    line.end_byte = std::max(cut_byte, line.start_byte);
    line.width = pen - line.left;
    line.ellipsis = true;
    out.glyphs.insert(out.glyphs.end(), tail.begin(), tail.end());
    for (std::size_t k = index + 1; k < out.lines.size(); ++k) {
        out.lines[k].first_glyph = static_cast<std::uint32_t>(out.lines[k].first_glyph + shift);
        out.lines[k].end_glyph = static_cast<std::uint32_t>(out.lines[k].end_glyph + shift);
    }
}

TextSystem::Size TextSystem::measure(std::string_view text, const LayoutRequest& request) {
    const TextLayout l = layout(text, request);
    return {l.width, l.height};
}

namespace {

bool has_rtl(const TextLayout& layout, const LayoutLine& line) {
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g)
        if (layout.glyphs[g].rtl) return true;
    return false;
}

// The first byte after the cluster starting at `byte` on the line: the next cluster's start, else
// the line's end.
std::size_t cluster_end(const TextLayout& layout, const LayoutLine& line, std::size_t byte) {
    std::size_t end = line.end_byte;
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g)
        if (layout.glyphs[g].byte > byte) end = std::min<std::size_t>(end, layout.glyphs[g].byte);
    return std::max(end, byte);
}

// Where the caret stands before `byte` on a line holding right-to-left text: at the side of its
// cluster where that cluster starts, or after the line's last cluster.
float bidi_caret_x(const TextLayout& layout, const LayoutLine& line, std::size_t byte) {
    std::optional<std::uint32_t> at, last;
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
        const std::uint32_t b = layout.glyphs[g].byte;
        if (b >= byte && (!at || b < *at)) at = b;
        if (!last || b > *last) last = b;
    }
    const std::uint32_t cluster = at ? *at : *last;
    const bool after = !at; // past every cluster: at the far side of the last one
    float lo = INFINITY, hi = -INFINITY;
    bool rtl = false;
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
        const PlacedGlyph& pg = layout.glyphs[g];
        if (pg.byte != cluster) continue;
        lo = std::min(lo, pg.x);
        hi = std::max(hi, pg.x + pg.advance);
        rtl = pg.rtl;
    }
    return rtl != after ? hi : lo;
}

} // namespace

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
    if (line.end_glyph > line.first_glyph && has_rtl(layout, line)) {
        c.x = bidi_caret_x(layout, line, byte);
        return c;
    }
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
    if (line.end_glyph > line.first_glyph && has_rtl(layout, line)) {
        // The glyph under the point (or the nearest at either end); its near half's side.
        std::uint32_t hit = line.end_glyph - 1;
        if (x < layout.glyphs[line.first_glyph].x) hit = line.first_glyph;
        for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
            const auto& pg = layout.glyphs[g];
            if (pg.advance > 0 && x >= pg.x && x < pg.x + pg.advance) {
                hit = g;
                break;
            }
        }
        const PlacedGlyph& pg = layout.glyphs[hit];
        const bool left_half = x < pg.x + pg.advance * 0.5f;
        return std::min(left_half != pg.rtl ? std::size_t{pg.byte} : cluster_end(layout, line, pg.byte), text_bytes);
    }
    for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
        const auto& pg = layout.glyphs[g];
        if (x < pg.x + pg.advance * 0.5f) return pg.byte;
    }
    // After the last glyph: the line's end, before a trailing space that a soft break ends on.
    std::size_t end = line.end_byte;
    if (li + 1 < layout.lines.size() && layout.lines[li + 1].start_byte == line.end_byte &&
        line.end_glyph > line.first_glyph)
        end = layout.glyphs[line.end_glyph - 1].byte;
    return std::min(end, text_bytes);
}

std::vector<TextSystem::Span> TextSystem::selection_spans(const TextLayout& layout, std::size_t from, std::size_t to,
                                                          std::size_t text_bytes) {
    std::vector<Span> out;
    if (layout.lines.empty() || from >= to) return out;
    const Caret ca = caret_at(layout, from, text_bytes), cb = caret_at(layout, to, text_bytes);
    for (std::size_t li = ca.line; li <= cb.line && li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        if (line.end_glyph > line.first_glyph && has_rtl(layout, line)) {
            // Each run of selected glyphs as seen; a selected line break shows after the line.
            std::optional<Span> span;
            for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
                const PlacedGlyph& pg = layout.glyphs[g];
                if (pg.byte >= from && pg.byte < to) {
                    if (!span) span = Span{li, pg.x, pg.x + pg.advance};
                    span->x0 = std::min(span->x0, pg.x);
                    span->x1 = std::max(span->x1, pg.x + pg.advance);
                } else if (span) {
                    out.push_back(*span);
                    span.reset();
                }
            }
            if (span) out.push_back(*span);
            if (li != cb.line) {
                const float end = line.left + line.width;
                out.push_back({li, end, end + 0.3f * layout.size});
            }
            continue;
        }
        const float x0 = li == ca.line ? ca.x : line.left;
        float x1 = li == cb.line ? cb.x : line.left + line.width;
        if (li != cb.line) x1 = std::max(x1, x0 + 0.3f * layout.size); // a selected line break shows
        if (x1 > x0) out.push_back({li, x0, x1});
    }
    return out;
}

} // namespace engine::text
