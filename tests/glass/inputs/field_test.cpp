// Text fields in a running UI: the placeholder and the controls that show with text, focus from a
// press anywhere on the well, the well's focused flag, clearing, and the height that the visible
// lines give.
#include "kit.hpp"

#include "glass/field/field.hpp"
#include "glass/paint/surface.hpp"
#include "theme/palette.hpp"

namespace inputs_test {
namespace {

namespace field = velmor_client::glass::field;
using engine::Scene;

// A search-like field: the editable text and a clear control that shows only while there is text.
Scene search_field(std::string text, bool invalid = false) {
    // The clear control gets a fixed 20 px square and the text column grows into the rest of the
    // row, so a click on the centre of either lands on that one alone.
    ui::Style clear;
    clear.width = ui::Val::px(20);
    clear.height = ui::Val::px(20);
    ui::Style row;
    row.align_items = ui::Align::Center;
    ui::Style grow;
    grow.flex_grow = 1;
    return field::well_scene(Scene()
                                 .insert(ui::UiNode{})
                                 .insert(row)
                                 .child(Scene()
                                            .insert(ui::UiNode{})
                                            .insert(grow)
                                            .child(field::field_input(std::move(text), "Search", {.lines = 1.0f})))
                                 .child(Scene()
                                            .insert(ui::UiNode{})
                                            .insert(clear)
                                            .insert(field::When{true})
                                            .insert(ui::Button{})
                                            .observe<ui::Activate>(field::clear_field)),
                             ui::Edges::px(12), 16, invalid);
}

// Holds one search-like well per test and handles to its parts. The handles start null and value()
// dereferences the text's component unchecked, so build must come first; a second build overwrites
// every handle.
class Fields : public Kit {
protected:
    Entity well{}, text{}, placeholder{}, clear{};
    void build(std::string initial = "", bool invalid = false) {
        well = spawn(search_field(std::move(initial), invalid));
        text = first_with<ui::EditableText>(well);
        // Both conditional parts carry field::When, and its value tells them apart: true is the
        // clear control inserted by search_field, false is the placeholder that field_input brings
        // with it. The conditional picks which handle receives the entity.
        for (Entity e : all_with<field::When>(well)) (w().get<field::When>(e)->value ? clear : placeholder) = e;
        ASSERT_TRUE(text && placeholder && clear);
    }
    std::string value() { return w().get<ui::EditableText>(text)->text; }
};

TEST_F(Fields, PlaceholderAndClearControlFollowTheTextInTheSameFrame) {
    build();
    EXPECT_TRUE(shown(placeholder));
    EXPECT_FALSE(shown(clear));

    // Typed text goes to the focused field, so the click has to come first. type() then runs a
    // single frame, and the checks after it prove that text and visibility change within that one
    // frame.
    click_at(centre(text));
    type("a");
    EXPECT_EQ(value(), "a");
    EXPECT_FALSE(shown(placeholder));
    EXPECT_TRUE(shown(clear));

    // The clear control empties the field and brings the placeholder back.
    click_at(centre(clear));
    EXPECT_EQ(value(), "");
    // The text is already empty after the click's own frames; visibility is read one frame later,
    // so this test does not demand that it follow a clear at once.
    frame();
    EXPECT_TRUE(shown(placeholder));
    EXPECT_FALSE(shown(clear));
}

// No input is sent here: the one frame run by spawn must be enough to settle which of the two
// parts shows.
TEST_F(Fields, AFieldBuiltWithTextStartsWithItsPlaceholderHidden) {
    build("kept");
    EXPECT_FALSE(shown(placeholder));
    EXPECT_TRUE(shown(clear));
}

TEST_F(Fields, APressOnTheWellOutsideTheTextFocusesTheText) {
    build();
    EXPECT_FALSE(w().get<field::Well>(well)->focused);
    // The well's padding, left of the text.
    click_at(top_left(well) + glm::vec2(4, node(well).computed.size.y / 2));
    // The press was 4 px from the left edge, inside the well's 12 px padding, so it missed the
    // text and the focus can only have come through the well.
    EXPECT_EQ(ui::focused(w()), text);
    EXPECT_EQ(w().resource<ui::UiTree>().focus.cause, ui::FocusCause::Pointer);
    frame();
    EXPECT_TRUE(w().get<field::Well>(well)->focused);
    type("x");
    EXPECT_EQ(value(), "x");

    // A press on the empty background takes the focus away.
    click_at({390, 600});
    frame();
    EXPECT_EQ(ui::focused(w()), Entity{});
    EXPECT_FALSE(w().get<field::Well>(well)->focused);
}

TEST_F(Fields, TheFocusedFlagIsWrittenOnlyWhenItChanges) {
    build();
    click_at(centre(text));
    frame();
    // Guards the premise: if the flag had never been set, finding it unchanged below would prove
    // nothing.
    ASSERT_TRUE(w().get<field::Well>(well)->focused);
    const engine::Tick before = w().change_tick();
    frame();
    frame();
    // The scope makes is_changed compare against the tick taken before the two idle frames, so a
    // write to the well in either of them would fail the test.
    engine::World::SystemScope scope(w(), before);
    EXPECT_FALSE(w().is_changed<field::Well>(well));
}

TEST_F(Fields, APressOnAWellWithoutEditableTextChangesNothing) {
    build();
    ui::Style box;
    box.width = ui::Val::px(100);
    box.height = ui::Val::px(40);
    // Shares the root column with the search field, so both are laid out in one tree and the focus
    // can move from one to the other.
    const Entity bare =
        engine::spawn_scene(w(), field::well_scene(Scene().insert(ui::UiNode{}).insert(box), ui::Edges::px(8), 12),
                            root)
            .value();
    frame();
    click_at(centre(text));
    // The focus must sit on the other field first; otherwise the empty focus expected below would
    // hold without the press doing anything.
    ASSERT_EQ(ui::focused(w()), text);
    click_at(centre(bare));
    frame();
    EXPECT_EQ(ui::focused(w()), Entity{}); // the press itself unfocuses; the well adds nothing
    EXPECT_FALSE(w().get<field::Well>(bare)->focused);
}

// How strongly the well's glass shows the danger colour (its ring), 0 when not at all.
float danger(const velmor_client::glass::paint::Surface& surface) {
    namespace paint = velmor_client::glass::paint;
    const ui::Color d = velmor_client::theme::palette().danger;
    float most = 0;
    for (const paint::Layer& layer : surface.layers) {
        ui::Color c{};
        if (const auto* s = std::get_if<paint::Shadow>(&layer)) c = s->color;
        else if (const auto* i = std::get_if<paint::Inset>(&layer)) c = i->color;
        // Alpha is left out of the match because it is the strength being measured. The strongest
        // matching layer counts: alphas of 0.2 and 0.6 give 0.6.
        if (c.r == d.r && c.g == d.g && c.b == d.b) most = std::max(most, c.a);
    }
    return most;
}

TEST_F(Fields, AnInvalidWellShowsItsRingWhileNotFocused) {
    build("", true);
    auto ring = [&] {
        // Sixty frames of 1/60 s move the clock on by one second, so the reading is taken after
        // the easing and not midway through it.
        for (int i = 0; i < 60; ++i) frame(); // the look eases in
        return danger(*w().get<velmor_client::glass::paint::Surface>(well));
    };
    EXPECT_GT(ring(), 0.5f);
    click_at(centre(text));
    // Comparing the whole struct shows that invalid stays set under focus: the ring goes because
    // the well is focused, not because the error was dropped.
    EXPECT_EQ(*w().get<field::Well>(well), (field::Well{.invalid = true, .focused = true}));
    EXPECT_LT(ring(), 0.01f);
    // The column's content ends at x = 380 (400 less 20 px of padding), so x = 390 misses the well
    // whatever its height.
    click_at({390, 600});
    EXPECT_EQ(*w().get<field::Well>(well), (field::Well{.invalid = true, .focused = false}));
    EXPECT_GT(ring(), 0.5f);

    // A valid well never shows it.
    w().despawn(root);
    // spawn makes a new root at the same window position, which is why the old tree is despawned
    // first; otherwise two wells would compete for the same clicks.
    build("", false);
    EXPECT_EQ(ring(), 0);
}

TEST_F(Fields, TypingMarksTheTextChanged) {
    build();
    click_at(centre(text));
    // Taken after the click, so that changes made by focusing the field are not mistaken for the
    // effect of typing.
    const engine::Tick before = w().change_tick();
    type("hello");
    engine::World::SystemScope scope(w(), before);
    EXPECT_TRUE(w().is_changed<ui::EditableText>(text));
    EXPECT_EQ(value(), "hello");
}

TEST_F(Fields, VisibleLinesSetTheHeightAndOneLineFieldsDoNotWrap) {
    const std::string long_text(
        "a note long enough to need several lines in a narrow column of text, and then some more words");
    struct Case {
        std::optional<float> lines;
        bool wraps;
    };
    // With a line count given, the text stays on one line and the height is 22 px times that
    // count: 1 gives 22 and 3 gives 66, although line_count is 1 in both. Without one, the text
    // wraps and the height follows it, so four wrapped lines would give 88.
    for (const Case c : {Case{1.0f, false}, Case{3.0f, false}, Case{std::nullopt, true}}) {
        const Entity e = spawn(field::field_input(long_text, "", {.lines = c.lines}), 200);
        // These references point into the entity's components, so they must not be used after the
        // despawn that ends each round.
        const ui::TextBlock& block = *w().get<ui::TextBlock>(e);
        EXPECT_EQ(block.line_break, c.wraps ? engine::text::LineBreak::WordOrCharacter : engine::text::LineBreak::None);
        const ui::EditableText& editable = *w().get<ui::EditableText>(e);
        const float height = node(e).computed.size.y;
        if (c.lines) {
            EXPECT_FLOAT_EQ(height, 22 * *c.lines);
            EXPECT_EQ(editable.line_count, 1u);
        } else {
            EXPECT_GT(editable.line_count, 1u);
            EXPECT_FLOAT_EQ(height, 22.0f * static_cast<float>(editable.line_count));
        }
        EXPECT_FLOAT_EQ(node(e).computed.size.x, 200 - 40); // the column's width inside its padding
        w().despawn(root);
    }
}

TEST_F(Fields, ReadOnlyAndCentredOptionsReachTheEditableText) {
    // The entity at the top of field_input's scene carries the editable text itself, so no search
    // through descendants is needed here.
    const Entity e = spawn(field::field_input("fixed", "", {.lines = 1.0f, .read_only = true, .centred = true}));
    EXPECT_TRUE(w().get<ui::EditableText>(e)->read_only);
    EXPECT_EQ(w().get<ui::TextBlock>(e)->justify, engine::text::Justify::Center);
    click_at(centre(e));
    type("x");
    EXPECT_EQ(w().get<ui::EditableText>(e)->text, "fixed");
}

} // namespace
} // namespace inputs_test
