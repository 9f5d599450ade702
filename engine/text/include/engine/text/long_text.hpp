#pragma once
// Long texts (a message of megabytes, a reply streaming in): layouts that keep their lines and
// not their glyphs, whose lines are placed when they show, and layouts of a text that grew at its
// end made from the layout it had. Built on TextSystem::layout alone.
#include <engine/text/layout.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::text {

// Texts of at least this many bytes are worth keeping as lines only.
inline constexpr std::size_t long_text_bytes = 16 * 1024;

// The memory a layout holds.
std::size_t bytes_of(const TextLayout& layout);

// A layout whose glyphs were not kept: its lines hold text, it holds no glyph, and every line's
// glyph range is empty.
bool lines_only(const TextLayout& layout);

// The layout of `text` under `request` with its lines alone: the same lines as layout(), a few
// bytes each, however long the text. A long text is laid out a few kilobytes at a time, so that
// its glyphs never all lie in memory at once.
TextLayout layout_lines(TextSystem& system, std::string_view text, const LayoutRequest& request);

// The layout of `text`, which extends the text `before` was laid out from (its first
// `before_bytes` bytes), under the same request: the lines of the earlier text are kept but for
// its last two, and only the rest is laid out. Glyphs are kept when `before` kept them.
TextLayout layout_extended(TextSystem& system, const TextLayout& before, std::size_t before_bytes,
                           std::string_view text, const LayoutRequest& request);

// Appends the glyphs of lines [first, end) of `layout`, laid out from `text` under `request`, to
// `out`: its own for a layout that kept them, else each line laid out alone (as one line: it is
// known to fit) and moved to where the whole layout put it.
void place_lines(TextSystem& system, std::string_view text, const TextLayout& layout, const LayoutRequest& request,
                 std::size_t first, std::size_t end, std::vector<PlacedGlyph>& out);

} // namespace engine::text
