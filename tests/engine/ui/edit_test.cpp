// Editable text: caret, selection, clipboard, filters, composition, masks, queued edits, lines.
#include <engine/ui/edit.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace engine::ui;

namespace {

struct Editing : ::testing::Test {
    EditableText e;
    Clipboard clip;
    bool press(Key k, Modifiers m = {}) { return edit_key(e, KeyInput::of(k, m), clip); }
    bool ctrl(char32_t c) { return edit_key(e, KeyInput::character(c, Modifiers{.ctrl = true}), clip); }
};

// What a person sees as one character is stepped over, selected and deleted whole: a letter and
// its marks, an emoji with its modifier or joined family, a flag, a Hangul syllable in jamo.
TEST_F(Editing, CaretStepsOverWhatAPersonSeesAsOneCharacter) {
    struct Case {
        const char* name;
        std::string one; // one grapheme cluster
    };
    const Case cases[] = {
        {"letter and two marks", "e\u0301\u0323"},
        {"Devanagari conjunct sign", "\u0915\u093F"},
        {"thumbs up, skin tone", "\U0001F44D\U0001F3FD"},
        {"family joined by ZWJ", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"flag", "\U0001F1EF\U0001F1F5"},
        {"Hangul jamo", "\u1100\u1161\u11A8"},
        {"Arabic letter and vowel mark", "\u0628\u064E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(e, "a" + c.one + "b");
        move_caret(e, 1, false);
        press(Key::Right);
        EXPECT_EQ(e.caret, 1 + c.one.size());
        press(Key::Left);
        EXPECT_EQ(e.caret, 1u);
        press(Key::Right, {.shift = true});
        EXPECT_EQ(e.selected_text(), c.one);
        press(Key::Right);
        press(Key::Backspace);
        EXPECT_EQ(e.text, "ab");
        set_text(e, "a" + c.one + "b");
        move_caret(e, 1, false);
        press(Key::Delete);
        EXPECT_EQ(e.text, "ab");
    }
}

TEST_F(Editing, CaretMovesByCharactersAndWordsAndSelectionIsReplaced) {
    insert_text(e, "héllo wörld");
    EXPECT_EQ(e.caret, e.text.size());
    press(Key::Left);
    press(Key::Left);
    EXPECT_EQ(e.text.substr(e.caret), "ld");
    press(Key::Left, {.ctrl = true});
    EXPECT_EQ(e.text.substr(e.caret), "wörld");
    press(Key::Left, {.ctrl = true, .shift = true}); // select "héllo "
    EXPECT_EQ(e.selected_text(), "héllo ");
    insert_text(e, "¡");
    EXPECT_EQ(e.text, "¡wörld");
    EXPECT_FALSE(e.has_selection());
    // Multi-byte characters are stepped over whole.
    press(Key::Left);
    EXPECT_EQ(e.caret, 0u);
    press(Key::Right, {.shift = true});
    EXPECT_EQ(e.selected_text(), "¡");
    press(Key::Backspace);
    EXPECT_EQ(e.text, "wörld");
    press(Key::End);
    press(Key::Backspace, {.ctrl = true});
    EXPECT_EQ(e.text, "");
    // A selection collapses to its side on Left/Right without Shift.
    set_text(e, "abcdef");
    move_caret(e, 1, false);
    move_caret(e, 4, true);
    press(Key::Left);
    EXPECT_EQ(e.caret, 1u);
    EXPECT_FALSE(e.has_selection());
}

TEST_F(Editing, ClipboardCutCopyPasteAndSelectAll) {
    insert_text(e, "copy me");
    ctrl('a');
    EXPECT_EQ(e.selected_text(), "copy me");
    ctrl('c');
    EXPECT_EQ(clip.text, "copy me");
    move_caret(e, 4, false);
    move_caret(e, 7, true);
    ctrl('x');
    EXPECT_EQ(e.text, "copy");
    EXPECT_EQ(clip.text, " me");
    move_caret(e, 0, false);
    ctrl('v');
    EXPECT_EQ(e.text, " mecopy");
    EXPECT_FALSE(ctrl('q')); // not ours: left to the program's shortcuts
}

TEST_F(Editing, FilterSingleLineAndReadOnly) {
    e.filter = [](char32_t c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    insert_text(e, "-1a2.5x");
    EXPECT_EQ(e.text, "-12.5");
    clip.text = "3 4";
    ctrl('v');
    EXPECT_EQ(e.text, "-12.534");
    e.filter = {};
    insert_text(e, "\nnext\r\nline"); // one line: breaks become spaces, carriage returns vanish
    EXPECT_EQ(e.text, "-12.534 next line");
    EditableText many;
    many.multi_line = true;
    insert_text(many, "a\r\nb");
    EXPECT_EQ(many.text, "a\nb");

    e.read_only = true;
    EXPECT_FALSE(insert_text(e, "more"));
    EXPECT_TRUE(press(Key::Backspace)); // consumed, nothing removed
    EXPECT_EQ(e.text, "-12.534 next line");
    press(Key::Home);
    EXPECT_EQ(e.caret, 0u); // moving and selecting still work
    // The program's queued edits are not the person's typing: they apply to read-only text too.
    e.queued = {TextEdit::clear(), TextEdit::insert("set")};
    apply_queued(e);
    EXPECT_EQ(e.text, "set");
    EXPECT_TRUE(e.queued.empty());
}

TEST_F(Editing, CompositionCountsAsTextUntilCommitted) {
    insert_text(e, "ab");
    move_caret(e, 1, false);
    EXPECT_FALSE(e.empty());
    set_preedit(e, "にほ", 3);
    EXPECT_EQ(e.display(), "aにほb");
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.pieces(), (std::pair<std::string, std::string>{"aにほ", "b"}));
    EXPECT_EQ(e.display_byte(1), 4u); // the caret sits inside the composition
    commit_preedit(e, "日本");
    EXPECT_EQ(e.text, "a日本b");
    EXPECT_TRUE(e.preedit.empty());
    // Composing over a selection replaces it; an empty field with a composition is not empty.
    EditableText f;
    set_preedit(f, "k", 1);
    EXPECT_FALSE(f.empty());
    set_preedit(f, "", 0);
    EXPECT_TRUE(f.empty());
    move_caret(e, 0, false);
    move_caret(e, 1, true);
    set_preedit(e, "x", 1);
    EXPECT_EQ(e.display(), "x日本b");
}

TEST_F(Editing, MaskedTextShowsTheMaskAndIsNeverCopiedOut) {
    e.mask = U'•';
    insert_text(e, "sécret");
    EXPECT_EQ(e.display(), "••••••");
    EXPECT_EQ(e.display_byte(2), 2 * std::string("•").size()); // "sé" is two characters
    EXPECT_EQ(e.text_byte(e.display_byte(3)), 3u);
    clip.text = "kept";
    ctrl('a');
    ctrl('c');
    ctrl('x');
    EXPECT_EQ(clip.text, "kept");
    EXPECT_EQ(e.text, "sécret");
}

TEST(EditableNode, QueuedEditsLineCountVisibleLinesAndPlaceholder) {
    engine::text::TextSystem text;
    ASSERT_TRUE(text.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    UiTree t;
    t.text = &text;
    Style s;
    s.width = 120_px;
    const NodeId field = t.spawn(s);
    Node& n = t.get(field);
    n.text = TextBlock{};
    n.text->font.size = 16;
    n.text->font.line_height = engine::text::LineHeight::px(22);
    n.editable = EditableText{};
    n.editable->multi_line = true;
    n.editable->placeholder = "Write here";
    n.tab_index = 0;
    update(t);
    EXPECT_EQ(t.get(field).editable->line_count, 1u);
    EXPECT_FLOAT_EQ(t.get(field).computed.size.y, 22);
    t.get(field).editable->queued.push_back(TextEdit::insert("one two three four five six seven eight"));
    update(t);
    const std::size_t wrapped = t.get(field).editable->line_count;
    EXPECT_GE(wrapped, 3u);
    EXPECT_FLOAT_EQ(t.get(field).computed.size.y, 22.0f * static_cast<float>(wrapped));
    // A visible-lines setting fixes the height; explicit breaks count as lines too.
    t.get(field).editable->lines = 2;
    t.get(field).editable->queued = {TextEdit::clear(), TextEdit::insert("a\nb\nc")};
    update(t);
    EXPECT_EQ(t.get(field).editable->line_count, 3u);
    EXPECT_FLOAT_EQ(t.get(field).computed.size.y, 44);
    // Up and Down move between laid out lines.
    set_focus(t, field, FocusCause::Pointer);
    EXPECT_TRUE(key_input(t, KeyInput::of(Key::Up)));
    EXPECT_EQ(t.get(field).editable->caret, 3u); // end of "b"
    EXPECT_TRUE(key_input(t, KeyInput::of(Key::Up)));
    EXPECT_EQ(t.get(field).editable->caret, 1u);
    EXPECT_TRUE(key_input(t, KeyInput::of(Key::Down, Modifiers{.shift = true})));
    EXPECT_EQ(t.get(field).editable->selected_text(), "\nb");
}

} // namespace

namespace {

TEST(EditableNode, PressPlacesTheCaretAndDraggingSelects) {
    engine::text::TextSystem text;
    ASSERT_TRUE(text.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    UiTree t;
    t.text = &text;
    Style s;
    s.width = 300_px;
    s.padding = Edges::px(10);
    const NodeId field = t.spawn(s);
    t.get(field).text = TextBlock{};
    t.get(field).text->font.size = 20;
    t.get(field).editable = EditableText{"abcdef"};
    t.get(field).tab_index = 0;
    update(t);
    const auto& layout = *t.get(field).text_layout;
    auto x_of = [&](std::size_t byte) { return 10 + engine::text::TextSystem::caret_at(layout, byte, 6).x; };
    const float y = 10 + layout.lines[0].top + layout.lines[0].height / 2;
    pointer_move(t, {x_of(3) + 1, y});
    pointer_button(t, MouseButton::Primary, true);
    EXPECT_EQ(t.focus.node, field);
    EXPECT_EQ(t.get(field).editable->caret, 3u);
    EXPECT_FALSE(t.get(field).editable->has_selection());
    pointer_move(t, {x_of(5) + 1, y});
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_EQ(t.get(field).editable->selected_text(), "de");
    pointer_move(t, {x_of(1), y}); // moving without the button leaves the selection
    EXPECT_EQ(t.get(field).editable->selected_text(), "de");
    // Shift and a press: the selection grows from where it was anchored.
    key_input(t, KeyInput{Key::Other, 0, Modifiers{.shift = true}, true, false});
    pointer_move(t, {x_of(1) + 1, y});
    pointer_button(t, MouseButton::Primary, true);
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_EQ(t.get(field).editable->selected_text(), "bc");
    key_input(t, KeyInput{Key::Other, 0, Modifiers{}, false, false});
    text_input(t, "X");
    EXPECT_EQ(t.get(field).editable->text, "aXdef");
}

} // namespace

namespace {

TEST(EditableNode, TheTextMovesToKeepTheCaretInView) {
    engine::text::TextSystem text;
    ASSERT_TRUE(text.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    UiTree t;
    t.text = &text;
    Style s;
    s.width = 80_px;
    const NodeId field = t.spawn(s);
    t.get(field).text = TextBlock{};
    t.get(field).text->font.size = 16;
    t.get(field).text->line_break = engine::text::LineBreak::None;
    t.get(field).editable = EditableText{"a long line that cannot fit in eighty pixels"};
    t.get(field).editable->lines = 1;
    t.get(field).tab_index = 0;
    update(t);
    EditableText& e = *t.get(field).editable;
    const auto& layout = *t.get(field).text_layout;
    ASSERT_GT(layout.width, 200);
    // The caret sits at the end: the text is moved left until the end shows.
    EXPECT_NEAR(e.scroll_x, layout.width + 2 - 80, 0.5f);
    EXPECT_FLOAT_EQ(e.scroll_y, 0);
    set_focus(t, field, FocusCause::Keyboard);
    key_input(t, KeyInput::of(Key::Home));
    update(t);
    EXPECT_FLOAT_EQ(t.get(field).editable->scroll_x, 0);
    // A press lands on the character under it, wherever the text has moved.
    key_input(t, KeyInput::of(Key::End));
    update(t);
    const float scroll = t.get(field).editable->scroll_x;
    const float x_of_40 = engine::text::TextSystem::caret_at(*t.get(field).text_layout, 40, 44).x;
    ASSERT_GT(x_of_40, scroll);
    pointer_move(t, {x_of_40 - scroll + 1, 8});
    pointer_button(t, MouseButton::Primary, true);
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_EQ(t.get(field).editable->caret, 40u);
}

} // namespace
