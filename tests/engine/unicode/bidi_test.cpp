// Directions of mixed text by ICU's bidirectional algorithm, and grapheme steps.
#include <engine/unicode.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::unicode;

namespace {

// Checks the three things that laying out and editing mixed text rests on: splitting a paragraph
// into runs of one direction level, ordering those runs for display, and stepping the caret by
// whole graphemes. Positions in the text are UTF-8 byte offsets, while the visual order holds
// indices into the list of levels.
TEST(Bidi, RunsOfLevelsCoverTheParagraphInBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::uint8_t paragraph_level;
        std::vector<BidiRun> runs;
    };
    const std::string hebrew = "\u05E2\u05D1\u05E8\u05D9\u05EA"; // 10 bytes
    const std::string arabic = "\u0639\u0631\u0628";             // 6 bytes
    // A run is start, end (exclusive) and level, odd levels reading right to left. In "ab " plus
    // Hebrew, the 3 Latin bytes are level 0 and the next 10 are level 1.
    const Case cases[] = {
        {"Latin only: no runs", "Grüße, 日本語 🎉", 0, {}},
        {"Hebrew after Latin", "ab " + hebrew, 0, {{0, 3, 0}, {3, 13, 1}}},
        {"Hebrew first: the paragraph reads right to left", hebrew + " ab", 1, {{0, 11, 1}, {11, 13, 2}}},
        {"digits inside Arabic keep their own order", arabic + " 12", 1, {{0, 7, 1}, {7, 9, 2}}},
        {"a mark after no strong letter", "\u0301", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bidi b = bidi(c.text);
        EXPECT_EQ(b.paragraph_level, c.paragraph_level);
        EXPECT_EQ(b.runs, c.runs);
    }
}

TEST(Bidi, VisualOrderReversesRightToLeftRuns) {
    std::vector<std::int32_t> order;
    const std::uint8_t levels[] = {0, 1, 1, 0};
    visual_order(levels, order);
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, 2, 1, 3}));
    // Level 2 is reversed first, giving 0 2 1 3, then everything from level 1 up, giving 3 1 2 0.
    const std::uint8_t nested[] = {1, 2, 2, 1}; // left-to-right digits inside right-to-left text
    visual_order(nested, order);
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 1, 2, 0}));
}

TEST(Graphemes, StepOverLettersWithMarksAndEmojiSequences) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    // The accented e takes 3 bytes, the family 18 and x one, so graphemes start at 0, 3 and 21.
    const std::string text = "e\u0301" + family + "x";
    EXPECT_EQ(next_grapheme(text, 0), 3u);
    EXPECT_EQ(next_grapheme(text, 3), 3 + family.size());
    EXPECT_EQ(previous_grapheme(text, text.size()), text.size() - 1);
    EXPECT_EQ(previous_grapheme(text, text.size() - 1), 3u);
    EXPECT_EQ(previous_grapheme(text, 3), 0u);
    EXPECT_EQ(previous_grapheme(text, 0), 0u);
    EXPECT_EQ(next_grapheme(text, text.size()), text.size());
    EXPECT_TRUE(is_mark(0x0301));
    EXPECT_TRUE(is_mark(0x064E));
    EXPECT_FALSE(is_mark('e'));
    // The joiner holds emoji together yet is not itself a mark.
    EXPECT_FALSE(is_mark(0x200D));
}

} // namespace
