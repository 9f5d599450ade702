// Line breaking by the Unicode rules and lines cut short with an ellipsis, on the compiled-in
// default face.
#include <engine/text/layout.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::text;

namespace {

// Lays out strings through a TextSystem that each test gets anew, and checks where lines break,
// where an ellipsis cuts them and when a finished layout is reused. The tests of breaking measure
// their boxes from pieces of the text itself, so their expectations do not hang on exact glyph
// widths. Lines come back as byte ranges, which the tests turn into strings again to compare. The
// later tests compare what layout_cached returns: equal results mean a kept layout, different ones
// a layout made anew.
struct Wrap : ::testing::Test {
    TextSystem text;
    // A fatal failure here makes gtest skip the test body, so no test runs without a face.
    void SetUp() override { ASSERT_TRUE(text.fonts().add_static(default_face_bytes())); }
    LayoutRequest req(std::optional<float> width, LineBreak lb = LineBreak::WordOrCharacter) {
        LayoutRequest r;
        r.font.size = 16;
        r.line_break = lb;
        r.max_width = width;
        return r;
    }
    // Measured without a width limit, so nothing wraps and the result is the full length of the
    // line.
    float width(const std::string& s) { return text.measure(s, req(std::nullopt)).width; }
    // `s` must be the very string that was laid out, since the lines hold only byte offsets into
    // it, the end exclusive.
    static std::vector<std::string> lines(const std::string& s, const TextLayout& l) {
        std::vector<std::string> out;
        for (const auto& line : l.lines) out.push_back(s.substr(line.start_byte, line.end_byte - line.start_byte));
        return out;
    }
};

TEST_F(Wrap, LinesBreakWhereTheRulesAllow) {
    struct Case {
        const char* what;
        std::string text;
        // It may end inside a word: a box for "well-kno" has room for part of "known", so the
        // break must go back to the hyphen.
        std::string fits; // what the box is made wide enough for
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"at spaces", "alpha beta gamma", "alpha beta", {"alpha beta ", "gamma"}},
        {"after a hyphen", "well-known words", "well-kno", {"well-", "known ", "words"}},
        {"between ideographs", "日本語のテキスト", "日本語", {"日本語", "のテキ", "スト"}},
        {"inside an address",
         "https://example.com/path/to",
         "https://example.com/p",
         {"https://example.com/", "path/to"}},
        {"a word longer than the line", "abcdefghij", "abcde", {"abcde", "fghij"}},
    };
    for (const Case& c : cases) {
        // The half pixel keeps rounding from pushing out the text that should just fit.
        const TextLayout l = text.layout(c.text, req(width(c.fits) + 0.5f));
        EXPECT_EQ(lines(c.text, l), c.lines) << c.what;
        // "alpha beta " keeps its trailing space in its bytes, yet must be no wider than "alpha
        // beta" and the slack: the space at a break does not count.
        for (const auto& line : l.lines) EXPECT_LE(line.width, width(c.fits) + 0.5f) << c.what;
    }
}

TEST_F(Wrap, AnEmojiIsNeverSplit) {
    const std::string s = "ok \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"; // 👍🏽 after a space
    // Too narrow for the emoji beside "ok", and breaking between characters is allowed, so only
    // the cluster rule holds its two code points together.
    const TextLayout l = text.layout(s, req(width("ok") + 1));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(lines(s, l)[1], "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
}

TEST_F(Wrap, EllipsisEndsTheLastVisibleLine) {
    // The glyph's number depends on the face, so it is looked up by laying out the dots alone.
    const std::uint32_t dots = text.layout("\xE2\x80\xA6", req(std::nullopt)).glyphs.at(0).glyph;
    const std::string sentence = "one two three four five six seven eight nine ten eleven twelve";
    const float box = width("one two three") + 1;
    struct Case {
        const char* what;
        std::string text;
        LineBreak line_break;
        // 0 sets no cap: the cases with it still get their line.
        std::uint32_t max_lines;
        std::size_t lines;
        bool ellipsis; // the last line ends in "…"
    };
    const Case cases[] = {
        {"one line, too wide", sentence, LineBreak::None, 0, 1, true},
        {"one line that fits", "one two", LineBreak::None, 0, 1, false},
        {"wrapped into one line", sentence, LineBreak::WordOrCharacter, 1, 1, true},
        {"wrapped into three lines", sentence, LineBreak::WordOrCharacter, 3, 3, true},
        {"three lines that are enough", "one two", LineBreak::WordOrCharacter, 3, 1, false},
    };
    for (const Case& c : cases) {
        LayoutRequest r = req(box, c.line_break);
        r.max_lines = c.max_lines;
        r.ellipsis = true;
        const TextLayout l = text.layout(c.text, r);
        ASSERT_EQ(l.lines.size(), c.lines) << c.what;
        const LayoutLine& last = l.lines.back();
        // Without a glyph on the line, `end_glyph - 1` below would not point into it.
        ASSERT_GT(last.end_glyph, last.first_glyph) << c.what;
        EXPECT_EQ(l.glyphs[last.end_glyph - 1].glyph == dots, c.ellipsis) << c.what;
        EXPECT_EQ(last.ellipsis, c.ellipsis) << c.what;
        // The dots count towards the width, so text has to give way until both fit.
        EXPECT_LE(l.width, box + 0.01f) << c.what;
        // Only the lines kept add height: three of them at size 16 give 3 * 16 * 1.2 = 57.6.
        EXPECT_FLOAT_EQ(l.height, static_cast<float>(c.lines) * 16 * 1.2f) << c.what;
        EXPECT_EQ(l.glyphs.size(), l.lines.back().end_glyph) << c.what; // nothing drawn past the cut
        if (c.ellipsis) {
            // Whole words and the space before the dots went; the line stops at a character.
            const std::string kept = c.text.substr(last.start_byte, last.end_byte - last.start_byte);
            EXPECT_NE(kept.back(), ' ') << c.what;
            // The dots have no byte of their own in the text; they carry the place of the cut.
            EXPECT_EQ(l.glyphs[last.end_glyph - 1].byte, last.end_byte) << c.what;
        }
    }
    // Without the ellipsis setting the lines are only dropped.
    LayoutRequest r = req(box);
    r.max_lines = 2;
    const TextLayout plain = text.layout(sentence, r);
    ASSERT_EQ(plain.lines.size(), 2u);
    EXPECT_NE(plain.glyphs.back().glyph, dots);
}

TEST_F(Wrap, EllipsisInABoxTooNarrowForAnyLetterKeepsTheDotsAlone) {
    LayoutRequest r = req(2, LineBreak::None);
    r.ellipsis = true;
    const TextLayout l = text.layout("wide", r);
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_EQ(l.glyphs.size(), 1u);
    // The line covers none of the text's bytes.
    EXPECT_EQ(l.lines[0].end_byte, 0u);
}

} // namespace

namespace {

TEST_F(Wrap, LayoutsAreKeptByTextFontSizeWeightAndWidth) {
    ASSERT_TRUE(text.fonts().add_static(default_face_bytes())); // a second face to switch to
    const LayoutRequest base = req(200.0f);
    const auto kept = text.layout_cached("some words", base);
    EXPECT_EQ(text.layout_cached("some words", base), kept);
    struct Case {
        const char* what;
        std::string text;
        LayoutRequest request;
    };
    std::vector<Case> others = {{"text", "some word", base}};
    // The pointer goes into the vector and may dangle after the next `add`, so each is used at
    // once. Each request differs from `base` in one field, so a failure names the field that was
    // overlooked.
    auto add = [&](const char* what) { return &others.emplace_back(Case{what, "some words", base}).request; };
    add("font")->font.font = FontId{1};
    add("size")->font.size = 17;
    add("weight")->font.weight = 700;
    add("width")->max_width = 40.0f;
    add("no width")->max_width.reset();
    add("lines")->max_lines = 1;
    for (const Case& c : others) {
        const auto other = text.layout_cached(c.text, c.request);
        EXPECT_NE(other, kept) << c.what;
        EXPECT_EQ(text.layout_cached(c.text, c.request), other) << c.what;
    }
    // A width change lays the text out anew: it wraps in the narrow box.
    LayoutRequest narrow = base;
    narrow.max_width = 40.0f;
    EXPECT_GT(text.layout_cached("some words", narrow)->lines.size(), 1u);
    // A changed fallback chain may change glyphs: nothing kept is reused.
    text.fonts().set_fallbacks(FontId{0}, {FontId{1}});
    // Text and request are those of the first call, so only the new chain can account for a
    // different layout.
    EXPECT_NE(text.layout_cached("some words", base), kept);
}

// Without wrapping, ellipsis or centring the width cannot change the result, so requests that
// differ only in it share one layout.
TEST_F(Wrap, AnUnwrappedLeftAlignedTextIsOneKeptLayoutAtEveryWidth) {
    LayoutRequest r = req(200.0f, LineBreak::None);
    const auto kept = text.layout_cached("some words", r);
    r.max_width = 40.0f;
    EXPECT_EQ(text.layout_cached("some words", r), kept);
    r.max_width.reset();
    EXPECT_EQ(text.layout_cached("some words", r), kept);
    // An ellipsis or centring reads the width.
    r.max_width = 40.0f;
    r.ellipsis = true;
    const auto cut = text.layout_cached("some words", r);
    EXPECT_NE(cut, kept);
    // The text is really cut at 40, not just kept under another key.
    EXPECT_TRUE(cut->lines[0].ellipsis);
    r.ellipsis = false;
    r.justify = Justify::Center;
    EXPECT_NE(text.layout_cached("some words", r), kept);
}

TEST_F(Wrap, KeptLayoutsStayBounded) {
    const auto first = text.layout_cached("0", req(100.0f));
    for (int i = 1; i < 10000; ++i) text.layout_cached(std::to_string(i), req(100.0f));
    // 10000 different texts were asked for, more than the 8192 allowed here, so some must have
    // been dropped.
    EXPECT_LE(text.cached_layouts(), 2u * 4096u);
    EXPECT_NE(text.layout_cached("0", req(100.0f)), first); // long unused: made again
    // What is used keeps being kept however many others come and go.
    const auto used = text.layout_cached("used", req(100.0f));
    for (int i = 0; i < 10000; ++i) {
        text.layout_cached("x" + std::to_string(i), req(100.0f));
        // Only 1000 other texts come between two uses, far fewer than the 4096 in the bound above,
        // so this layout is never the long unused one.
        if (i % 1000 == 0) {
            ASSERT_EQ(text.layout_cached("used", req(100.0f)), used) << i;
        }
    }
}

} // namespace
