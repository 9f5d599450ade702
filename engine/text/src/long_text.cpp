#include <engine/text/long_text.hpp>

#include <algorithm>
#include <limits>

namespace engine::text {

namespace {

// How much of a long text is laid out at a time.
constexpr std::size_t chunk_bytes = 64 * 1024;

void drop_glyphs(TextLayout& layout) {
    layout.glyphs.clear();
    layout.glyphs.shrink_to_fit();
    for (LayoutLine& line : layout.lines) line.first_glyph = line.end_glyph = 0;
}

// Appends `part` (laid out from the text starting at byte `from`) after the lines of `out`.
void append_lines(TextLayout& out, const TextLayout& part, std::size_t from, std::size_t lines_of_part,
                  float line_height) {
    const std::size_t before = out.lines.size();
    for (std::size_t j = 0; j < lines_of_part; ++j) {
        LayoutLine line = part.lines[j];
        const float baseline = line.baseline - line.top;
        line.top = static_cast<float>(before + j) * line_height;
        line.baseline = line.top + baseline;
        line.start_byte += static_cast<std::uint32_t>(from);
        line.end_byte += static_cast<std::uint32_t>(from);
        if (!part.glyphs.empty()) {
            for (std::uint32_t g = line.first_glyph; g < line.end_glyph; ++g) {
                PlacedGlyph p = part.glyphs[g];
                p.baseline = line.baseline - (part.lines[j].baseline - p.baseline);
                p.byte += static_cast<std::uint32_t>(from);
                out.glyphs.push_back(p);
            }
            const std::uint32_t count = line.end_glyph - line.first_glyph;
            line.first_glyph = static_cast<std::uint32_t>(out.glyphs.size()) - count;
            line.end_glyph = static_cast<std::uint32_t>(out.glyphs.size());
        }
        out.lines.push_back(line);
    }
}

void finish(TextLayout& out, float line_height) {
    out.width = 0;
    for (const LayoutLine& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = static_cast<float>(out.lines.size()) * line_height;
}

// Laying out from a line's start gives the lines a whole layout gives from there on, but for
// requests that read every line (centring without a width, dropped or shortened lines).
bool restartable(const LayoutRequest& r) {
    return r.max_lines == 0 && !r.ellipsis && !(r.justify == Justify::Center && !r.max_width);
}

// Lays out text[from..] and appends it to `out`, whose lines end where `from` starts.
void continue_from(TextSystem& system, TextLayout& out, std::string_view text, std::size_t from, bool keep_glyphs,
                   const LayoutRequest& r) {
    while (from < text.size() || out.lines.empty()) {
        // A chunk ends at a line break where one is near, else mid-paragraph (then its last two
        // lines are laid out again with what follows).
        std::size_t end = std::min(text.size(), from + chunk_bytes);
        bool whole_lines = end == text.size();
        if (!whole_lines) {
            const std::size_t nl = text.rfind('\n', end);
            if (nl != std::string_view::npos && nl > from) {
                end = nl;
                whole_lines = true;
            } else {
                while (end > from && (text[end] & 0xC0) == 0x80) --end;
            }
        }
        TextLayout part = system.layout(text.substr(from, end - from), r);
        if (!keep_glyphs) drop_glyphs(part);
        if (out.lines.empty()) {
            out.size = part.size;
            out.weight = part.weight;
        }
        const float lh = out.lines.empty() ? (part.lines.empty() ? 0 : part.lines[0].height) : out.lines[0].height;
        if (whole_lines || part.lines.size() < 3) {
            append_lines(out, part, from, part.lines.size(), lh);
            if (end == text.size()) break;
            // After the line break: the next paragraph (or an empty last line).
            from = whole_lines ? end + 1 : end;
            if (whole_lines && from == text.size()) {
                TextLayout empty = system.layout({}, r);
                if (!keep_glyphs) drop_glyphs(empty);
                append_lines(out, empty, from, empty.lines.size(), lh);
                break;
            }
            continue;
        }
        const std::size_t keep = part.lines.size() - 2;
        append_lines(out, part, from, keep, lh);
        from += part.lines[keep].start_byte;
    }
    out.lines.shrink_to_fit();
    finish(out, out.lines.empty() ? 0 : out.lines[0].height);
}

} // namespace

std::size_t bytes_of(const TextLayout& layout) {
    return sizeof(TextLayout) + layout.glyphs.capacity() * sizeof(PlacedGlyph) +
           layout.lines.capacity() * sizeof(LayoutLine);
}

bool lines_only(const TextLayout& layout) {
    return layout.glyphs.empty() && !layout.lines.empty() && layout.lines.back().end_byte > 0;
}

TextLayout layout_lines(TextSystem& system, std::string_view text, const LayoutRequest& request) {
    if (text.size() <= chunk_bytes || !restartable(request)) {
        TextLayout whole = system.layout(text, request);
        drop_glyphs(whole);
        whole.lines.shrink_to_fit();
        return whole;
    }
    TextLayout out;
    continue_from(system, out, text, 0, false, request);
    return out;
}

TextLayout layout_extended(TextSystem& system, const TextLayout& before, std::size_t before_bytes,
                           std::string_view text, const LayoutRequest& request) {
    const bool keep_glyphs = !lines_only(before);
    const std::size_t lines = before.lines.size();
    if (!restartable(request) || lines < 3 || before_bytes > text.size()) {
        return keep_glyphs ? system.layout(text, request) : layout_lines(system, text, request);
    }
    // Kept: every line but the earlier text's last two. A word it ended in may go on, and the line
    // before may then give up less of it than it could; two lines back nothing can move.
    const std::size_t keep = lines - 2;
    const std::uint32_t restart = before.lines[keep].start_byte;
    if (restart > before_bytes || restart >= text.size())
        return keep_glyphs ? system.layout(text, request) : layout_lines(system, text, request);
    TextLayout out;
    out.size = before.size;
    out.weight = before.weight;
    out.lines.assign(before.lines.begin(), before.lines.begin() + static_cast<std::ptrdiff_t>(keep));
    if (keep_glyphs)
        out.glyphs.assign(before.glyphs.begin(), before.glyphs.begin() + before.lines[keep].first_glyph);
    continue_from(system, out, text, restart, keep_glyphs, request);
    return out;
}

void place_lines(TextSystem& system, std::string_view text, const TextLayout& layout, const LayoutRequest& request,
                 std::size_t first, std::size_t end, std::vector<PlacedGlyph>& out) {
    end = std::min(end, layout.lines.size());
    if (!lines_only(layout)) {
        for (std::size_t k = first; k < end; ++k) {
            const LayoutLine& line = layout.lines[k];
            const auto from = layout.glyphs.begin() + std::min<std::size_t>(line.first_glyph, layout.glyphs.size());
            const auto to = layout.glyphs.begin() + std::min<std::size_t>(line.end_glyph, layout.glyphs.size());
            out.insert(out.end(), from, std::max(from, to));
        }
        return;
    }
    LayoutRequest one = request;
    // Cut into the same pieces as a wrapped line (a wrapping request), and never wrapped.
    if (one.line_break == LineBreak::WordOrCharacter) one.max_width = std::numeric_limits<float>::max();
    one.justify = Justify::Left;
    one.max_lines = 0;
    one.ellipsis = false;
    for (std::size_t k = first; k < end; ++k) {
        const LayoutLine& line = layout.lines[k];
        if (line.start_byte >= line.end_byte || line.end_byte > text.size()) continue;
        // A soft-wrapped line ends where the next begins (its trailing spaces included); a
        // paragraph's last line ends before the line break.
        const TextLayout alone = system.layout(text.substr(line.start_byte, line.end_byte - line.start_byte), one);
        if (alone.lines.empty()) continue;
        const float down = line.baseline - alone.lines[0].baseline;
        for (PlacedGlyph g : alone.glyphs) {
            g.x += line.left;
            g.baseline += down;
            g.byte += line.start_byte;
            out.push_back(g);
        }
    }
}

} // namespace engine::text
