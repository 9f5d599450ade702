// The caret of an editable text node: its blink, its place on screen (where the input method's
// candidates go), word selection by double click, and visible lines beside wrapping.
#include <engine/ui/caret.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace engine::ui;

namespace {

struct Field : ::testing::Test {
    engine::text::TextSystem text;
    UiTree t;
    NodeId field;
    void SetUp() override {
        ASSERT_TRUE(text.fonts().add_static(engine::text::default_face_bytes()));
        t.text = &text;
        Style s;
        s.position = Position::Absolute;
        s.left = 10_px;
        s.top = 20_px;
        s.width = 120_px;
        s.padding = Edges::px(5);
        field = t.spawn(s);
        Node& n = t.get(field);
        n.text = TextBlock{};
        n.text->font.size = 16;
        n.text->font.line_height = engine::text::LineHeight::px(22);
        n.editable = EditableText{};
        n.tab_index = 0;
    }
    EditableText& edit() { return *t.get(field).editable; }
    void type(const std::string& s) {
        edit().queued.push_back(TextEdit::insert(s));
        update(t);
    }
    float x_of(std::size_t byte) {
        return 15 + engine::text::TextSystem::caret_at(*t.get(field).text_layout, byte, edit().text.size()).x;
    }
    // The middle of the line of the character at `byte`, in window pixels.
    float y_of(std::size_t byte) {
        const auto c = engine::text::TextSystem::caret_at(*t.get(field).text_layout, byte, edit().text.size());
        return 25 + c.top + c.height / 2;
    }
};

TEST_F(Field, CaretBlinksAndShowsAfreshOnEveryEditOrMove) {
    type("abc");
    set_focus(t, field, FocusCause::Keyboard);
    CaretBlink blink;
    struct Step {
        double at;
        const char* action; // "", "type", "left", "focus-off", "focus-on"
        bool shown;
    };
    const Step steps[] = {
        {10.0, "", true},         {10.49, "", true},  {10.5, "", false},         {10.99, "", false},
        {11.0, "", true},         {11.7, "", false},  {11.7, "type", true}, // an edit shows it at once…
        {12.19, "", true},        {12.2, "", false},                        // …for a full half second from the edit
        {12.3, "left", true},     {12.81, "", false}, {13.0, "focus-off", true}, {13.6, "", false},
        {13.6, "focus-on", true},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action == "type") type("d");
        if (action == "left") key_input(t, KeyInput::of(Key::Left));
        if (action == "focus-off") clear_focus(t);
        if (action == "focus-on") set_focus(t, field, FocusCause::Pointer);
        EXPECT_EQ(blink.update(t, s.at), s.shown) << s.at << " " << action;
    }
}

TEST_F(Field, TheCaretsBoxFollowsTheCaretNotTheField) {
    type("abc def");
    std::optional<Rect> r = caret_rect(t, field);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->min.x, x_of(7), 0.01f); // the caret is at the end
    EXPECT_NEAR(r->min.y, 25, 0.01f);
    EXPECT_NEAR(r->max.y - r->min.y, 22, 0.01f);
    set_focus(t, field, FocusCause::Keyboard);
    key_input(t, KeyInput::of(Key::Home));
    update(t);
    r = caret_rect(t, field);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->min.x, 15, 0.01f);
    // A wrapped second line: the box moves down with the caret.
    type(" and more words for a second line");
    ASSERT_GE(t.get(field).text_layout->lines.size(), 2u);
    key_input(t, KeyInput::of(Key::End, Modifiers{.ctrl = true}));
    update(t);
    r = caret_rect(t, field);
    ASSERT_TRUE(r);
    EXPECT_GT(r->min.y, 25 + 21);
    // A node that is no editable text has no caret.
    EXPECT_FALSE(caret_rect(t, t.spawn(Style{})));
    EXPECT_FALSE(caret_rect(t, NodeId{}));
}

TEST_F(Field, DoubleClickSelectsTheWordUnderThePointer) {
    type("hello w\xC3\xB6rld-wide x");
    struct Case {
        std::size_t byte; // pressed just after this character's left edge
        int clicks;
        bool masked;
        std::string selected;
    };
    const Case cases[] = {
        {1, 2, false, "hello"},
        {8, 2, false, "w\xC3\xB6rld"},
        {14, 2, false, "wide"},
        {5, 2, false, " "},
        {8, 1, false, ""},                         // a single press only places the caret
        {8, 2, true, "hello w\xC3\xB6rld-wide x"}, // a secret's words are not shown: all of it
    };
    for (const Case& c : cases) {
        if (c.masked) edit().mask = U'•';
        update(t);
        pointer_move(t, {x_of(c.byte) + 1, y_of(c.byte)});
        pointer_button(t, MouseButton::Primary, true, c.clicks);
        pointer_button(t, MouseButton::Primary, false, c.clicks);
        EXPECT_EQ(edit().selected_text(), c.selected) << c.byte << " " << c.clicks;
        edit().mask.reset();
        edit().anchor.reset();
    }
}

TEST_F(Field, VisibleLinesSetTheHeightAndWrappingIsItsOwnSetting) {
    const std::string long_text = "one two three four five six seven eight nine ten";
    struct Case {
        const char* what;
        engine::text::LineBreak line_break;
        std::optional<float> lines;
        std::size_t line_count; // of the layout
        float height;           // of the node, padding included
        bool moved_sideways;    // the text moved left to keep the caret in view
    };
    using engine::text::LineBreak;
    type(long_text);
    const std::size_t n = t.get(field).text_layout->lines.size(); // wrapped within 110 px
    ASSERT_GE(n, 4u);
    const float rows = static_cast<float>(n);
    const Case cases[] = {
        {"wrapping, grown to its text", LineBreak::WordOrCharacter, std::nullopt, n, rows * 22 + 10, false},
        {"wrapping, one visible line", LineBreak::WordOrCharacter, 1.0f, n, 22 + 10, false},
        {"wrapping, the composer grown to its lines", LineBreak::WordOrCharacter, rows, n, rows * 22 + 10, false},
        {"wrapping, three lines", LineBreak::WordOrCharacter, 3.0f, n, 3 * 22 + 10, false},
        {"one line, no wrapping", LineBreak::None, 1.0f, 1, 22 + 10, true},
        {"three lines, no wrapping", LineBreak::None, 3.0f, 1, 3 * 22 + 10, true},
    };
    for (const Case& c : cases) {
        t.get(field).text->line_break = c.line_break;
        edit().lines = c.lines;
        update(t);
        EXPECT_EQ(edit().line_count, c.line_count) << c.what;
        EXPECT_FLOAT_EQ(t.get(field).computed.size.y, c.height) << c.what;
        EXPECT_EQ(edit().scroll_x > 0, c.moved_sideways) << c.what;
        for (const auto& line : t.get(field).text_layout->lines)
            if (c.line_break == LineBreak::WordOrCharacter) EXPECT_LE(line.width, 110.01f) << c.what;
    }
    // The composer's growth: lines follow the line count as text is typed, up to a limit.
    t.get(field).text->line_break = LineBreak::WordOrCharacter;
    edit().queued.push_back(TextEdit::clear());
    edit().lines = 1.0f;
    update(t);
    std::vector<float> heights;
    for (int i = 0; i < 40; ++i) {
        type("word ");
        edit().lines = std::clamp(static_cast<float>(edit().line_count), 1.0f, 6.0f);
        update(t);
        heights.push_back(t.get(field).computed.size.y);
    }
    EXPECT_FLOAT_EQ(heights.front(), 22 + 10);
    EXPECT_FLOAT_EQ(heights.back(), 6 * 22 + 10);
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
    EXPECT_GT(edit().scroll_y, 0); // beyond six lines the text scrolls inside
}

} // namespace
