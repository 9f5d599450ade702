// Measuring on the bundled faces: DejaVu Sans (the engine's default) and the variable Nunito.
#include <engine/text/layout.hpp>
#include <engine/text/raster.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine::text;

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string nunito() {
    return std::string(ENGINE_SOURCE_DIR) +
           "/assets/node_modules/@fontsource-variable/nunito/files/nunito-latin-wght-normal.woff2";
}

struct Faces : ::testing::Test {
    TextSystem text;
    FontId sans{}, round{};
    void SetUp() override {
        auto a = text.fonts().add_file(dejavu);
        ASSERT_TRUE(a) << a.error();
        sans = *a;
        if (std::filesystem::exists(nunito())) {
            auto b = text.fonts().add_file(nunito());
            ASSERT_TRUE(b) << b.error();
            round = *b;
        }
    }
    LayoutRequest req(float size, LineBreak lb = LineBreak::WordOrCharacter, std::optional<float> width = {}) {
        LayoutRequest r;
        r.font.font = sans;
        r.font.size = size;
        r.line_break = lb;
        r.max_width = width;
        return r;
    }
    std::string line_text(const std::string& s, const TextLayout& l, std::size_t i) {
        return s.substr(l.lines[i].start_byte, l.lines[i].end_byte - l.lines[i].start_byte);
    }
};

TEST_F(Faces, WrapsAtWordsAndInsideWordsThatDoNotFit) {
    const std::string s = "alpha beta gamma";
    const float one = text.measure("alpha beta", req(16)).width;
    const TextLayout l = text.layout(s, req(16, LineBreak::WordOrCharacter, one + 1));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(line_text(s, l, 0), "alpha beta ");
    EXPECT_EQ(line_text(s, l, 1), "gamma");
    EXPECT_NEAR(l.lines[0].width, one, 0.01f); // the trailing space is not counted
    // Nor is any other white space that ends a line (an em space, a no-break space).
    for (const char* space : {"\u2003", "\u00A0", "\t"}) {
        const std::string spaced = std::string("alpha beta") + space + " gamma";
        const TextLayout t = text.layout(spaced, req(16, LineBreak::WordOrCharacter, one + 1));
        ASSERT_EQ(t.lines.size(), 2u) << space;
        EXPECT_NEAR(t.lines[0].width, one, 0.01f) << space;
    }

    // A word wider than the box breaks between its letters.
    const std::string word = "abcdefghij";
    const float five = text.measure("abcde", req(16)).width;
    const TextLayout w = text.layout(word, req(16, LineBreak::WordOrCharacter, five + 0.5f));
    ASSERT_EQ(w.lines.size(), 2u);
    EXPECT_EQ(line_text(word, w, 0), "abcde");
    EXPECT_EQ(line_text(word, w, 1), "fghij");

    // No wrapping keeps one line whatever the width; explicit line breaks still count.
    EXPECT_EQ(text.layout(s, req(16, LineBreak::None, 10)).lines.size(), 1u);
    const TextLayout two = text.layout("a\nb", req(16, LineBreak::None));
    EXPECT_EQ(two.lines.size(), 2u);
    EXPECT_FLOAT_EQ(two.height, 2 * 16 * 1.2f);
}

TEST_F(Faces, LetterSpacingLineHeightAndFractionalSizes) {
    const std::string s = "spacing"; // seven letters
    LayoutRequest r = req(14.08f);
    const float plain = text.measure(s, r).width;
    r.font.letter_spacing = -0.5f;
    EXPECT_NEAR(text.measure(s, r).width, plain - 3.5f, 0.01f);
    r.font.letter_spacing = 2;
    EXPECT_NEAR(text.measure(s, r).width, plain + 14, 0.01f);

    // Fractional sizes scale advances exactly.
    EXPECT_NEAR(text.measure(s, req(28.16f)).width, 2 * plain, 0.01f);

    r.font.line_height = LineHeight::px(19);
    EXPECT_FLOAT_EQ(text.measure("a\nb\nc", r).height, 57);
    r.font.line_height = LineHeight::relative(1.5f);
    EXPECT_FLOAT_EQ(text.measure("a", r).height, 14.08f * 1.5f);
}

TEST_F(Faces, WeightAxisChangesAdvances) {
    if (text.fonts().size() < 2) GTEST_SKIP() << "the fonts of ./scripts/setup are missing";
    const auto& m = text.fonts().metrics(round);
    EXPECT_TRUE(m.variable_weight);
    LayoutRequest r = req(16);
    r.font.font = round;
    float last = 0;
    for (float w : {200.0f, 400.0f, 560.0f, 650.0f, 900.0f}) {
        r.font.weight = w;
        const float width = text.measure("Weighted words", r).width;
        EXPECT_GT(width, last) << "weight " << w;
        last = width;
    }
    // Each weight is its own cache entry; a weight outside the axis is clamped, not an error.
    r.font.weight = 5000;
    const float clamped = text.measure("Weighted words", r).width;
    r.font.weight = 1000;
    EXPECT_FLOAT_EQ(clamped, text.measure("Weighted words", r).width);
    // The rendered glyph gets bolder with the weight.
    const std::uint32_t glyph = text.layout("H", r).glyphs.at(0).glyph;
    auto ink = [&](float w) {
        long sum = 0;
        for (auto c : rasterize(text.fonts(), round, glyph, 32, w).coverage) sum += c;
        return sum;
    };
    EXPECT_GT(ink(800), ink(300));
}

TEST_F(Faces, FallbackChainFillsMissingCharacters) {
    if (text.fonts().size() < 2) GTEST_SKIP() << "the fonts of ./scripts/setup are missing";
    // The latin subset of Nunito lacks Cyrillic; DejaVu has it.
    LayoutRequest r = req(16);
    r.font.font = round;
    auto faces = [&] {
        std::vector<std::uint32_t> out;
        for (const auto& g : text.layout("Hi Жж", r).glyphs) out.push_back(g.font.index);
        return out;
    };
    // With no chain, a face of the system's that has Cyrillic is loaded for it.
    const std::vector<std::uint32_t> alone = faces();
    ASSERT_EQ(alone.size(), 5u);
    EXPECT_EQ(alone[2], round.index);
    EXPECT_EQ(alone[3], alone[4]);
    EXPECT_NE(alone[3], round.index);
    EXPECT_NE(alone[3], sans.index);
    EXPECT_TRUE(text.fonts().has_glyph(engine::text::FontId{alone[3]}, U'Ж'));
    // The chain comes before the system's fonts.
    text.fonts().set_fallbacks(round, {sans}); // earlier shapings of the same words are dropped
    EXPECT_EQ(faces(), (std::vector<std::uint32_t>{round.index, round.index, round.index, sans.index, sans.index}));
}

TEST_F(Faces, CentredLinesAndCaretPositions) {
    LayoutRequest r = req(16, LineBreak::None, 200);
    r.justify = Justify::Center;
    const TextLayout l = text.layout("mid", r);
    EXPECT_NEAR(l.lines[0].left, (200 - l.width) / 2, 0.01f);

    const std::string s = "ab cd";
    const TextLayout p = text.layout(s, req(16));
    const auto c0 = TextSystem::caret_at(p, 0, s.size());
    const auto c2 = TextSystem::caret_at(p, 2, s.size());
    const auto c5 = TextSystem::caret_at(p, 5, s.size());
    EXPECT_FLOAT_EQ(c0.x, 0);
    EXPECT_NEAR(c2.x, text.measure("ab", req(16)).width, 0.01f);
    EXPECT_NEAR(c5.x, p.width, 0.01f);
    EXPECT_EQ(TextSystem::byte_at(p, c2.x + 0.1f, 1, s.size()), 2u);
    EXPECT_EQ(TextSystem::byte_at(p, 1000, 1, s.size()), 5u);
}

TEST(Fonts, BadBytesAreAnErrorWithASentence) {
    Fonts f;
    auto r = f.add({1, 2, 3, 4});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("could not be read"), std::string::npos);
    EXPECT_FALSE(f.add({}));
    EXPECT_FALSE(f.add_file("/nonexistent/font.ttf"));
}

TEST(Fonts, WoffFacesLoad) {
    const std::string woff =
        std::string(ENGINE_SOURCE_DIR) + "/assets/node_modules/@fontsource/fredoka/files/fredoka-latin-600-normal.woff";
    if (!std::filesystem::exists(woff)) GTEST_SKIP() << "the fonts of ./scripts/setup are missing";
    TextSystem t;
    ASSERT_TRUE(t.fonts().add_file(woff));
    LayoutRequest r;
    EXPECT_GT(t.measure("Fredoka", r).width, 10);
}

} // namespace
