#include "text_memo.hpp"

#include <engine/text/long_text.hpp>

#include <algorithm>

namespace engine::ui::detail {

namespace {

// Texts shorter than this are laid out again whole when they change: it costs little, and the
// whole layout is the one every other path is measured against.
constexpr std::size_t extended_from = 4096;

bool is_size_only(const text::TextLayout& layout) { return layout.lines.empty(); }

std::shared_ptr<const text::TextLayout> shared(text::TextLayout layout) {
    return std::make_shared<const text::TextLayout>(std::move(layout));
}

// A long text that is not edited keeps its lines only (the painter places the ones that show).
void to_lines(text::TextLayout& layout) {
    layout.glyphs.clear();
    layout.glyphs.shrink_to_fit();
    for (text::LayoutLine& line : layout.lines) line.first_glyph = line.end_glyph = 0;
}

// Laying out again from a line's start gives the lines a whole layout gives from there on.
bool restartable(const text::LayoutRequest& r) {
    return r.max_lines == 0 && !r.ellipsis && !(r.justify == text::Justify::Center && !r.max_width);
}

// The size alone of `made` (laid out from the text from byte `from` on), counted into `sized`.
std::shared_ptr<const text::TextLayout> size_of(const text::TextLayout& made, std::size_t from,
                                                TextMemo::Sized& sized, const text::LayoutRequest& req) {
    const std::size_t n = made.lines.size();
    float widest = sized.width;
    for (const text::LayoutLine& l : made.lines) widest = std::max(widest, l.width);
    text::TextLayout size;
    size.width = widest;
    size.height = static_cast<float>(sized.lines + n) * (n > 0 ? made.lines[0].height : 0.0f);
    size.size = made.size;
    size.weight = made.weight;
    sized.only = true;
    sized.grows = restartable(req) && n >= 3;
    if (sized.grows) {
        for (std::size_t k = 0; k + 2 < n; ++k) sized.width = std::max(sized.width, made.lines[k].width);
        sized.lines += n - 2;
        sized.restart = from + made.lines[n - 2].start_byte;
    }
    return shared(std::move(size));
}

// What a measure of a long text keeps: its lines when they cost no more than twice the text,
// else its size alone (a narrow width makes a line of every word).
std::shared_ptr<const text::TextLayout> kept_for_measure(text::TextLayout made, std::size_t text_bytes,
                                                         TextMemo::Sized& sized, const text::LayoutRequest& req) {
    sized = {};
    if (text::bytes_of(made) <= 2 * text_bytes) return shared(std::move(made));
    return size_of(made, 0, sized, req);
}

} // namespace

const std::shared_ptr<const text::TextLayout>& memo_layout(TextMemo& memo, text::TextSystem& text, std::string_view str,
                                                           text::LayoutRequest req, bool whole, bool lines) {
    if (!text::reads_width(req)) req.max_width.reset(); // one entry serves every width
    // A line cut short ends in a "…" of the layout's own, which laying its line out alone would
    // not give: such a text keeps its glyphs (its max_lines keep it short).
    const bool as_lines = lines && str.size() >= text::long_text_bytes && !req.ellipsis;
    if (memo.text != str) {
        const bool grew = str.size() >= extended_from && str.size() > memo.text.size() &&
                          str.substr(0, memo.text.size()) == memo.text;
        std::uint8_t kept = 0;
        if (grew) {
            // Layouts with lines are carried over, to be laid out again from near their end;
            // sizes alone cannot be.
            for (std::uint8_t i = 0; i < memo.count; ++i) {
                if (!memo.layouts[i] || (memo.sized[i].only && !memo.sized[i].grows)) continue;
                memo.requests[kept] = memo.requests[i];
                memo.layouts[kept] = std::move(memo.layouts[i]);
                memo.made_for[kept] = memo.made_for[i];
                memo.sized[kept] = memo.sized[i];
                ++kept;
            }
        }
        for (std::uint8_t i = kept; i < memo.layouts.size(); ++i) memo.layouts[i].reset();
        memo.count = kept;
        memo.next = static_cast<std::uint8_t>(kept % memo.requests.size());
        memo.text.assign(str);
    }
    for (std::uint8_t i = 0; i < memo.count; ++i) {
        if (!(memo.requests[i] == req)) continue;
        std::shared_ptr<const text::TextLayout>& kept = memo.layouts[i];
        if (memo.made_for[i] != str.size() && memo.sized[i].only) {
            // Only what follows the last two lines counted is laid out again.
            TextMemo::Sized& sized = memo.sized[i];
            const std::size_t from = std::min(sized.restart, str.size());
            kept = size_of(text::layout_lines(text, str.substr(from), req), from, sized, req);
            memo.made_for[i] = str.size();
        } else if (memo.made_for[i] != str.size()) {
            text::TextLayout grown = text::layout_extended(text, *kept, memo.made_for[i], str, req);
            if (as_lines && !text::lines_only(grown)) to_lines(grown);
            kept = shared(std::move(grown));
            memo.made_for[i] = str.size();
        }
        if (whole && is_size_only(*kept)) {
            kept = as_lines ? shared(text::layout_lines(text, str, req)) : text.layout_cached(str, req);
            memo.sized[i] = {};
        }
        return kept;
    }
    const std::uint8_t at = memo.next;
    memo.requests[at] = req;
    memo.made_for[at] = str.size();
    memo.sized[at] = {};
    if (!as_lines) memo.layouts[at] = text.layout_cached(str, req);
    else if (whole) memo.layouts[at] = shared(text::layout_lines(text, str, req));
    else memo.layouts[at] = kept_for_measure(text::layout_lines(text, str, req), str.size(), memo.sized[at], req);
    memo.next = static_cast<std::uint8_t>((at + 1) % memo.requests.size());
    if (memo.count < memo.requests.size()) ++memo.count;
    return memo.layouts[at];
}

} // namespace engine::ui::detail
