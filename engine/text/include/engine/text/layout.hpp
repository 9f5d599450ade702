#pragma once
// Shaping and line layout: a text in one style becomes positioned glyphs on lines. Shaped words are
// cached by (characters, face chain, weight), so laying out the same words again costs lookups only.
#include <engine/text/fonts.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

struct LineHeight {
    enum class Kind : std::uint8_t { Relative, Absolute };
    Kind kind = Kind::Relative;
    float value = 1.2f; // times the size, or pixels
    static LineHeight relative(float factor) { return {Kind::Relative, factor}; }
    static LineHeight px(float pixels) { return {Kind::Absolute, pixels}; }
    float resolve(float size) const { return kind == Kind::Relative ? value * size : value; }
    friend bool operator==(const LineHeight&, const LineHeight&) = default;
};

struct TextFont {
    FontId font{};
    float size = 20;    // pixels (fractions allowed)
    float weight = 400; // any value on the face's weight axis; clamped to the axis range
    LineHeight line_height{};
    float letter_spacing = 0; // pixels added after every character, negative allowed
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

enum class LineBreak : std::uint8_t {
    None, // one line per explicit line break
    // Where the Unicode line-breaking rules allow (after spaces and hyphens, between ideographs,
    // inside addresses), or inside a word that alone does not fit.
    WordOrCharacter,
};
enum class Justify : std::uint8_t { Left, Center };

struct PlacedGlyph {
    FontId font{};
    std::uint32_t glyph = 0;
    float x = 0;            // pen position from the layout's left edge
    float baseline = 0;     // from the layout's top edge
    float advance = 0;      // including letter spacing
    std::uint32_t byte = 0; // start of the glyph's cluster in the source text
    bool rtl = false;       // read right to left: its cluster starts at its right edge
};

// A line's glyphs are in the order they are seen, left to right; text read right to left (Hebrew,
// Arabic) has its bytes descending along the line.
struct LayoutLine {
    std::uint32_t first_glyph = 0, end_glyph = 0;
    std::uint32_t start_byte = 0, end_byte = 0; // end excludes the line break itself
    float top = 0, height = 0, baseline = 0;
    float left = 0, width = 0; // left after justification; width without trailing spaces
    bool ellipsis = false;     // ends in "…" in place of what did not fit
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<LayoutLine> lines; // at least one, also for an empty text
    float width = 0, height = 0;
    float size = 0, weight = 400;
};

struct LayoutRequest {
    friend bool operator==(const LayoutRequest&, const LayoutRequest&) = default;
    TextFont font{};
    LineBreak line_break = LineBreak::WordOrCharacter;
    Justify justify = Justify::Left;
    std::optional<float> max_width; // none: unbounded
    std::uint32_t max_lines = 0;    // lines kept, the rest dropped; 0: every line
    // A line cut short (the last kept one when lines were dropped, or any line wider than
    // max_width) ends in "…", for which whole characters make room.
    bool ellipsis = false;
};

// Whether max_width can change a layout: only wrapping, an ellipsis and centring read it, so an
// unwrapped left-aligned text is one layout at every width.
inline bool reads_width(const LayoutRequest& r) {
    return r.line_break == LineBreak::WordOrCharacter || r.ellipsis || r.justify == Justify::Center;
}

class TextSystem {
public:
    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    Fonts& fonts() { return fonts_; }
    const Fonts& fonts() const { return fonts_; }

    TextLayout layout(std::string_view text, const LayoutRequest& request);
    // The same, kept: asking again with the same text and request (font, size, weight, width and
    // every other setting) returns the kept layout. The most recently used few thousand are kept.
    std::shared_ptr<const TextLayout> layout_cached(std::string_view text, const LayoutRequest& request);
    std::size_t cached_layouts() const;

    // Width and height of the text laid out within max_width, for the layout engine.
    struct Size {
        float width = 0, height = 0;
    };
    Size measure(std::string_view text, const LayoutRequest& request);

    // Where the caret sits before byte `byte` of a laid out text, and the byte nearest a point.
    struct Caret {
        float x = 0, top = 0, height = 0;
        std::size_t line = 0;
    };
    static Caret caret_at(const TextLayout& layout, std::size_t byte, std::size_t text_bytes);
    static std::size_t byte_at(const TextLayout& layout, float x, float y, std::size_t text_bytes);
    // What a selection of bytes [from, to) covers on each line, as seen: one span per run of
    // selected glyphs (more than one where left-to-right and right-to-left text meet).
    struct Span {
        std::size_t line = 0;
        float x0 = 0, x1 = 0;
    };
    static std::vector<Span> selection_spans(const TextLayout& layout, std::size_t from, std::size_t to,
                                             std::size_t text_bytes);

    std::size_t cached_words() const;

    struct Cache;

private:
    void ellipsize(TextLayout& out, std::size_t line, std::string_view text, FontId face, const TextFont& font,
                   float limit);
    Fonts fonts_;
    std::unique_ptr<Cache> cache_;
};

} // namespace engine::text
