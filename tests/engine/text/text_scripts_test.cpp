// Other scripts and emoji: faces from the chain and from the system's fonts (fontconfig, with the
// Noto CJK and colour emoji fonts that setup installs), right-to-left text, marks on their base.
#include <engine/text/layout.hpp>
#include <engine/text/raster.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace engine::text;

namespace {

std::string nunito() {
    return std::string(ENGINE_SOURCE_DIR) +
           "/assets/node_modules/@fontsource-variable/nunito/files/nunito-latin-wght-normal.woff2";
}

// As the program has it: the embedded text face, falling back to the engine's default font.
struct Scripts : ::testing::Test {
    TextSystem text;
    FontId sans{}, face{};
    void SetUp() override {
        sans = *text.fonts().add_static(default_face_bytes());
        auto round = text.fonts().add_file(nunito());
        ASSERT_TRUE(round) << round.error();
        face = *round;
        text.fonts().set_fallbacks(face, {sans});
    }
    LayoutRequest req(float size = 20, std::optional<float> width = {}) {
        LayoutRequest r;
        r.font.font = face;
        r.font.size = size;
        r.max_width = width;
        return r;
    }
    // The glyphs of the bytes [from, to) of the text.
    static std::vector<PlacedGlyph> of(const TextLayout& l, std::size_t from, std::size_t to) {
        std::vector<PlacedGlyph> out;
        for (const auto& g : l.glyphs)
            if (g.byte >= from && g.byte < to) out.push_back(g);
        return out;
    }
};

TEST_F(Scripts, EachScriptIsShapedWithAFaceThatHasIt) {
    struct Case {
        const char* name;
        std::string text;
        std::string family; // of every glyph
        bool color;
    };
    const Case cases[] = {
        {"Latin with umlauts: the text face", "Grüße", "Nunito", false},
        {"Hebrew: the default font", "\u05E2\u05D1\u05E8\u05D9\u05EA", "DejaVu Sans", false},
        {"Arabic: the default font", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "DejaVu Sans", false},
        {"Japanese: a system CJK face", "\u65E5\u672C\u8A9E", "Noto Sans CJK", false},
        {"Chinese and Korean: the same", "\u4E2D\u6587 \uD55C\uAD6D\uC5B4", "Noto Sans CJK", false},
        {"emoji: the system's colour emoji", "\U0001F389\U0001F44D\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "Noto Color Emoji", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout l = text.layout(c.text, req());
        ASSERT_FALSE(l.glyphs.empty());
        for (const auto& g : l.glyphs) {
            if (c.text[g.byte] == ' ') continue;
            EXPECT_NE(g.glyph, 0u) << "a box at byte " << g.byte;
            EXPECT_EQ(text.fonts().family(g.font).rfind(c.family, 0), 0u) << text.fonts().family(g.font);
            EXPECT_EQ(text.fonts().has_color(g.font), c.color);
        }
    }
    // The family emoji is one glyph: the joiners stayed with the emoji face.
    const TextLayout family = text.layout("\U0001F468\u200D\U0001F469\u200D\U0001F467", req());
    EXPECT_EQ(family.glyphs.size(), 1u);
}

TEST_F(Scripts, TheSystemIsAskedOncePerCharacterAndAMissingOneIsABox) {
    const std::size_t before = text.fonts().system_lookups();
    const TextLayout first = text.layout("\u65E5\u672C\u8A9E", req());
    // The face found for the first character has the others: fontconfig was asked once.
    EXPECT_EQ(text.fonts().system_lookups(), before + 1);
    text.layout("\u8A9E\u672C\u65E5 \u65E5", req(31));
    EXPECT_EQ(text.fonts().system_lookups(), before + 1);

    // U+0378 is no character at all: no font has it, so it is the text face's box, and the
    // letters around it are drawn.
    const std::string missing = "x\u0378y";
    const std::size_t asked = text.fonts().system_lookups();
    const TextLayout l = text.layout(missing, req());
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_EQ(l.glyphs[1].glyph, 0u);
    EXPECT_TRUE(l.glyphs[1].font == face);
    EXPECT_GT(l.glyphs[1].advance, 0);
    EXPECT_GT(rasterize(text.fonts(), face, 0, 20, 400).width, 0) << "the box is drawn";
    EXPECT_NE(l.glyphs[0].glyph, 0u);
    EXPECT_NE(l.glyphs[2].glyph, 0u);
    EXPECT_LE(text.fonts().system_lookups(), asked + 1);
    const std::size_t after = text.fonts().system_lookups();
    text.layout("y\u0378x x\u0378", req(17));
    EXPECT_EQ(text.fonts().system_lookups(), after) << "a character is looked up once";
}

// A machine without the CJK and emoji fonts (here: fontconfig told of no fonts at all) still
// lays out Latin text in the text face; the rest are boxes, asked about once.
TEST(NoSystemFonts, LatinIsDrawnAndOtherScriptsAreBoxes) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmor-no-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto conf = dir / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "none").string()
                        << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>";
    const char* was = std::getenv("FONTCONFIG_FILE");
    const std::string previous = was ? was : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    {
        TextSystem text;
        const FontId sans = *text.fonts().add_static(default_face_bytes());
        const FontId face = *text.fonts().add_file(nunito());
        text.fonts().set_fallbacks(face, {sans});
        LayoutRequest r;
        r.font.font = face;
        const std::string s = "Gr\u00FC\u00DFe \u65E5\u672C \U0001F389";
        const TextLayout l = text.layout(s, r);
        for (const auto& g : l.glyphs) {
            const bool latin = g.byte < 7;
            if (s[g.byte] == ' ') continue;
            EXPECT_EQ(g.glyph != 0, latin) << "byte " << g.byte;
            EXPECT_TRUE(g.font == face) << "byte " << g.byte;
        }
        EXPECT_LE(text.fonts().system_lookups(), 1u);
    }
    if (was) setenv("FONTCONFIG_FILE", previous.c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove_all(dir);
}

TEST_F(Scripts, ColourEmojiRasterizeInTheirColoursAtTheLineSize) {
    const TextLayout l = text.layout("\U0001F389", req(24));
    ASSERT_EQ(l.glyphs.size(), 1u);
    const GlyphBitmap bm = rasterize(text.fonts(), l.glyphs[0].font, l.glyphs[0].glyph, 24, 400);
    ASSERT_TRUE(bm.color);
    // Scaled from the font's large bitmap to about the line's size.
    EXPECT_GT(bm.width, 18);
    EXPECT_LT(bm.width, 34);
    ASSERT_EQ(bm.coverage.size(), static_cast<std::size_t>(bm.width) * bm.height * 4);
    // A party popper is many colours: some opaque pixels differ in hue.
    int reddish = 0, other = 0;
    for (std::size_t p = 0; p < bm.coverage.size(); p += 4) {
        if (bm.coverage[p + 3] < 200) continue;
        const int r = bm.coverage[p], g = bm.coverage[p + 1], b = bm.coverage[p + 2];
        if (r > g + 40 && r > b + 40) ++reddish;
        else if (g > r || b > r) ++other;
    }
    EXPECT_GT(reddish, 5);
    EXPECT_GT(other, 5);
}

TEST_F(Scripts, ArabicJoinsAndReadsRightToLeft) {
    const std::string word = "\u0639\u0631\u0628"; // ʿayn rāʾ bāʾ: 6 bytes
    const TextLayout joined = text.layout(word, req());
    ASSERT_EQ(joined.glyphs.size(), 3u);
    // The first letter is at the right, the last at the left.
    EXPECT_EQ(joined.glyphs.front().byte, 4u);
    EXPECT_EQ(joined.glyphs.back().byte, 0u);
    EXPECT_TRUE(joined.glyphs.front().rtl);
    // Inside the word, the ʿayn takes its initial form, not the one it has alone.
    const TextLayout alone = text.layout("\u0639", req());
    EXPECT_NE(joined.glyphs.back().glyph, alone.glyphs.front().glyph);
    // The caret before the first letter is at the word's right edge; after the last, its left.
    EXPECT_NEAR(TextSystem::caret_at(joined, 0, word.size()).x, joined.width, 0.01f);
    EXPECT_NEAR(TextSystem::caret_at(joined, word.size(), word.size()).x, 0, 0.01f);
    // A press in the right half of the first letter puts the caret before it.
    const PlacedGlyph& first = joined.glyphs.back();
    EXPECT_EQ(TextSystem::byte_at(joined, first.x + first.advance * 0.9f, 1, word.size()), 0u);
    EXPECT_EQ(TextSystem::byte_at(joined, first.x + first.advance * 0.1f, 1, word.size()), 2u);
}

TEST_F(Scripts, MixedDirectionsKeepEachRunsOrder) {
    const std::string alef = "\u05D0\u05D1\u05D2", dalet = "\u05D3\u05D4\u05D5"; // two Hebrew words
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> seen; // the words as seen from the left
    };
    const Case cases[] = {
        {"left to right paragraph", "abc " + alef + " " + dalet + " def", {"abc", dalet, alef, "def"}},
        {"right to left paragraph", alef + " abc def " + dalet, {dalet, "abc", "def", alef}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout l = text.layout(c.text, req());
        float last = -1;
        for (const std::string& w : c.seen) {
            const std::size_t at = c.text.find(w);
            const auto glyphs = of(l, at, at + w.size());
            ASSERT_FALSE(glyphs.empty()) << w;
            const float x = std::min_element(glyphs.begin(), glyphs.end(), [](auto& a, auto& b) { return a.x < b.x; })->x;
            EXPECT_GT(x, last) << w;
            last = x;
            // Hebrew letters run right to left, Latin ones left to right.
            const bool hebrew = w[0] & 0x80;
            EXPECT_EQ(glyphs.front().byte < glyphs.back().byte, !hebrew) << w;
        }
        // Nothing overlaps: glyphs sit side by side, the width as before.
        std::vector<PlacedGlyph> sorted = l.glyphs;
        std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.x < b.x; });
        for (std::size_t k = 1; k < sorted.size(); ++k)
            EXPECT_GE(sorted[k].x + 0.01f, sorted[k - 1].x + sorted[k - 1].advance);
    }
    // Wrapped so that each Hebrew word is on its own line: lines are reordered on their own.
    const std::string text2 = alef + " " + dalet;
    const float one = text.measure(alef + " ", req()).width;
    const TextLayout wrapped = text.layout(text2, req(20, one + 1));
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.glyphs[wrapped.lines[1].first_glyph].byte, text2.size() - 2);
}

TEST_F(Scripts, MarksStayOnTheirBase) {
    const std::string text1 = "a\u0301\u0323\u0308b";
    const TextLayout l = text.layout(text1, req(40));
    const auto base = of(l, 0, 1);
    ASSERT_FALSE(base.empty());
    for (const auto& g : of(l, 0, text1.size() - 1)) {
        EXPECT_EQ(g.byte, 0u) << "one cluster";
        EXPECT_GE(g.x, base.front().x - 40);
        EXPECT_LE(g.x, base.front().x + base.front().advance);
    }
    // Hebrew points stay on their letter, too.
    const std::string pointed = "\u05E9\u05C1\u05B8";
    const TextLayout h = text.layout(pointed, req(40));
    for (const auto& g : h.glyphs) EXPECT_EQ(g.byte, 0u);
}

TEST_F(Scripts, AHundredThousandMarksOnOneLetterAreLaidOutWhole) {
    std::string text1 = "a";
    for (int k = 0; k < 100000; ++k) text1 += "\u0301";
    text1 += " b";
    for (const auto& r : {req(), req(20, 200.0f)}) {
        const TextLayout l = text.layout(text1, r);
        // At most the first marks are drawn; the text is all still there for the caret.
        EXPECT_LE(l.glyphs.size(), 40u);
        EXPECT_EQ(l.lines.back().end_byte, text1.size());
        EXPECT_EQ(l.glyphs.back().byte, text1.size() - 1);
        EXPECT_EQ(TextSystem::byte_at(l, 1e6f, 1, text1.size()), text1.size());
    }
}

} // namespace
