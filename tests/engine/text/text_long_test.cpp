// Long texts: a layout that keeps its lines only places the glyphs of any line as the whole layout
// does, a text growing at its end is laid out again from near its end only, and what layouts keep
// grows with the text's lines, not with its characters.
#include <engine/text/layout.hpp>
#include <engine/text/long_text.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::text;

namespace {

// Prose of `bytes` bytes or a little more: words of varied length, commas, a long address now
// and then, a paragraph every `paragraph` words (0: none).
std::string prose(std::size_t bytes, int paragraph = 40) {
    const char* words[] = {"the", "plan", "has", "three", "parts,", "and", "a", "runner", "https://example.com/a/long/path",
                           "checks", "each", "one", "before", "lunch."};
    std::string s;
    for (int i = 0; s.size() < bytes; ++i) {
        // With 14 words, i * 7 alone would switch between entries 0 and 7; i / 3 moves the pair on
        // by one every three words. The picks begin 0, 7, 0, 8, 1, 8, and equal arguments give
        // equal texts.
        s += words[(i * 7 + i / 3) % 14];
        // Testing paragraph > 0 first keeps the remainder from dividing by zero. With 40, the
        // words at i = 39, 79 and so on end a paragraph.
        s += paragraph > 0 && i % paragraph == paragraph - 1 ? "\n" : " ";
    }
    return s;
}

// gtest builds a new fixture for each test, so layouts cached by one test cannot change the count
// of cached layouts in another.
struct LongText : ::testing::Test {
    TextSystem text;
    void SetUp() override { ASSERT_TRUE(text.fonts().add_static(default_face_bytes())); }

    // The ASSERT on the line count keeps the loop from indexing past the end of b, but it returns
    // from this helper only. The test itself runs on, so callers look at HasFailure() afterwards.
    static void expect_same_lines(const TextLayout& a, const TextLayout& b, const char* what) {
        ASSERT_EQ(a.lines.size(), b.lines.size()) << what;
        for (std::size_t k = 0; k < a.lines.size(); ++k) {
            EXPECT_EQ(a.lines[k].start_byte, b.lines[k].start_byte) << what << " line " << k;
            EXPECT_EQ(a.lines[k].end_byte, b.lines[k].end_byte) << what << " line " << k;
            EXPECT_FLOAT_EQ(a.lines[k].top, b.lines[k].top) << what << " line " << k;
            EXPECT_FLOAT_EQ(a.lines[k].baseline, b.lines[k].baseline) << what << " line " << k;
            EXPECT_FLOAT_EQ(a.lines[k].left, b.lines[k].left) << what << " line " << k;
            EXPECT_NEAR(a.lines[k].width, b.lines[k].width, 0.01f) << what << " line " << k;
        }
        EXPECT_NEAR(a.width, b.width, 0.01f) << what;
        EXPECT_FLOAT_EQ(a.height, b.height) << what;
    }
    static void expect_same_glyphs(const std::vector<PlacedGlyph>& a, const std::vector<PlacedGlyph>& b,
                                   const std::string& what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t g = 0; g < a.size(); ++g) {
            EXPECT_EQ(a[g].glyph, b[g].glyph) << what << " glyph " << g;
            EXPECT_EQ(a[g].byte, b[g].byte) << what << " glyph " << g;
            EXPECT_NEAR(a[g].x, b[g].x, 0.01f) << what << " glyph " << g;
            EXPECT_FLOAT_EQ(a[g].baseline, b[g].baseline) << what << " glyph " << g;
            // This asks about the whole test, so after the first wrong glyph the rest, thousands
            // in a long text, are not reported.
            if (::testing::Test::HasFailure()) return;
        }
    }
};

struct Shape {
    const char* what;
    LineBreak line_break;
    Justify justify;
    std::optional<float> width;
    float spacing;
    int paragraph;
};
// Later tests take shapes[0] by index and count on its wrapping at 300, so new shapes belong after
// it.
const Shape shapes[] = {
    {"wrapped", LineBreak::WordOrCharacter, Justify::Left, 300, 0, 40},
    {"wrapped, one paragraph", LineBreak::WordOrCharacter, Justify::Left, 250, 0, 0},
    {"narrow, words broken", LineBreak::WordOrCharacter, Justify::Left, 60, 0, 40},
    {"centred, spaced letters", LineBreak::WordOrCharacter, Justify::Center, 320, 1.5f, 25},
    {"unwrapped paragraphs", LineBreak::None, Justify::Left, std::nullopt, 0, 12},
};

LayoutRequest request(const Shape& s) {
    LayoutRequest r;
    r.font.size = 15;
    r.font.letter_spacing = s.spacing;
    r.line_break = s.line_break;
    r.justify = s.justify;
    r.max_width = s.width;
    return r;
}

TEST_F(LongText, ALinesOnlyLayoutHasTheWholeLayoutsLinesAndPlacesThemAlike) {
    for (const Shape& s : shapes) {
        // Shorter than a chunk, and longer (laid out a chunk at a time).
        for (const std::size_t bytes : {std::size_t{40 * 1024}, std::size_t{300 * 1024}}) {
            const std::string t = prose(bytes, s.paragraph);
            const std::string what = std::string(s.what) + ", " + std::to_string(bytes);
            const TextLayout whole = text.layout(t, request(s));
            const TextLayout lines = layout_lines(text, t, request(s));
            EXPECT_FALSE(lines_only(whole)) << what;
            ASSERT_TRUE(lines_only(lines)) << what;
            expect_same_lines(whole, lines, what.c_str());
            // Lines from the start, the middle and the end, alone and a few together.
            const std::size_t n = whole.lines.size();
            // The pairs are half-open line ranges: {n / 2, n / 2 + 3} is three lines from the
            // middle. A text needs at least five lines for that range to stay inside the layout.
            for (const auto& [first, end] :
                 std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {n / 2, n / 2 + 3}, {n - 1, n}}) {
                std::vector<PlacedGlyph> from_whole, placed;
                place_lines(text, t, whole, request(s), first, end, from_whole);
                place_lines(text, t, lines, request(s), first, end, placed);
                // Two empty lists would compare equal, so the reference must hold glyphs.
                ASSERT_FALSE(from_whole.empty()) << what;
                expect_same_glyphs(from_whole, placed, what + ", lines from " + std::to_string(first));
            }
            if (HasFailure()) return;
        }
    }
}

TEST_F(LongText, ATextGrowingAtItsEndLaysOutAsTheWholeText) {
    for (const Shape& s : shapes) {
        for (const bool glyphs : {true, false}) {
            // A reply streaming in: pieces that end mid-word, at spaces and at line breaks.
            const std::string all = prose(120 * 1024, s.paragraph);
            // A length in bytes. The prose is plain ASCII, so substr can cut anywhere without
            // splitting a character.
            std::size_t made = 9000;
            TextLayout grown =
                glyphs ? text.layout(all.substr(0, made), request(s)) : layout_lines(text, all.substr(0, made), request(s));
            // Added to 9000, the steps reach 96201 bytes, short of the text's 122880, so the min
            // below does not clip any of them.
            for (std::size_t step : {1u, 7u, 120u, 977u, 4096u, 3000u, 9000u, 70000u}) {
                const std::size_t to = std::min(made + step, all.size());
                // Each round extends the result of the round before, so an error left by one step
                // carries into the next comparisons. made must be the length of the text that
                // grown was laid out from, hence it is updated only afterwards.
                grown = layout_extended(text, grown, made, all.substr(0, to), request(s));
                made = to;
                const TextLayout whole = text.layout(all.substr(0, made), request(s));
                const std::string what =
                    std::string(s.what) + (glyphs ? "" : ", lines only") + " at " + std::to_string(made);
                EXPECT_EQ(lines_only(grown), !glyphs) << what;
                expect_same_lines(whole, grown, what.c_str());
                std::vector<PlacedGlyph> a, b;
                place_lines(text, all.substr(0, made), whole, request(s), 0, whole.lines.size(), a);
                place_lines(text, all.substr(0, made), grown, request(s), 0, grown.lines.size(), b);
                expect_same_glyphs(a, b, what);
                if (HasFailure()) return;
            }
        }
    }
}

// A line of 300 px holds some forty characters: a line's record is about a byte a character.
TEST_F(LongText, ALinesOnlyLayoutKeepsAboutAByteACharacter) {
    // The sizes from 16 KiB to 1 MiB share one limit, 1.5 bytes per byte of text, so a cost that
    // grew faster than the text would show at the larger ones.
    for (const std::size_t bytes : {std::size_t{16 * 1024}, std::size_t{256 * 1024}, std::size_t{1024 * 1024}}) {
        const std::string t = prose(bytes);
        EXPECT_LT(bytes_of(layout_lines(text, t, request(shapes[0]))), 3 * t.size() / 2) << bytes;
        // The lower bound shows that bytes_of counts what a whole layout holds; a measure that
        // missed it could pass the limit above for nothing.
        EXPECT_GT(bytes_of(text.layout(t, request(shapes[0]))), 10 * t.size()) << bytes << ": the measure is wrong";
    }
}

TEST_F(LongText, TheLayoutCacheKeepsNoLongTextAndAFewMegabytesAtMost) {
    const LayoutRequest r = request(shapes[0]);
    for (int i = 0; i < 12; ++i) text.layout_cached(prose(300 * 1024) + std::to_string(i), r);
    EXPECT_EQ(text.cached_layouts(), 0u);
    // Medium texts, each kept, until the two generations hold their bytes' worth.
    for (int i = 0; i < 400; ++i) text.layout_cached(prose(8 * 1024) + std::to_string(i), r);
    const std::size_t one = bytes_of(text.layout(prose(8 * 1024), r)) + 8 * 1024;
    // Two generations of 8 MiB make 16 MiB, with room for one more entry in each. At over ten
    // bytes a character, 400 texts of 8 KiB would take more than 30 MiB, so some must have been
    // dropped.
    EXPECT_LE(text.cached_layouts() * one, 2 * (8u << 20) + 2 * one);
    EXPECT_GT(text.cached_layouts(), 0u);
}

TEST_F(LongText, ATextCutToItsFirstLinesIsCutAsWhenLaidOutWhole) {
    // The text has no line breaks, so the cut has to fall inside a wrapped paragraph.
    const std::string t = prose(512 * 1024, 0);
    LayoutRequest r = request(shapes[0]);
    const TextLayout whole = text.layout(t, r);
    r.max_lines = 2;
    const TextLayout cut = text.layout(t, r);
    ASSERT_EQ(cut.lines.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(cut.lines[k].start_byte, whole.lines[k].start_byte);
        EXPECT_EQ(cut.lines[k].end_byte, whole.lines[k].end_byte);
    }
    // end_glyph is one past the second line's last glyph; counted from zero, that is the number of
    // glyphs in the first two lines.
    EXPECT_EQ(cut.glyphs.size(), whole.lines[1].end_glyph);
}

} // namespace
