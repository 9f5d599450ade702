// The number field: what typing may add, the nudge buttons' arithmetic and its formatting, and
// focus from the well.
#include "kit.hpp"

#include "glass/field/field.hpp"
#include "glass/number_field/number_field.hpp"

namespace inputs_test {
namespace {

namespace field = velmor_client::glass::field;
namespace number_field = velmor_client::glass::number_field;

TEST(NumberFilter, TakesAsciiDigitsHyphenMinusAndFullStopOnly) {
    for (char32_t c : {U'0', U'5', U'9', U'-', U'.'}) EXPECT_TRUE(number_field::accepts(c)) << int(c);
    // Letters, other signs and separators, and the digits and minus signs of other scripts.
    for (char32_t c : {U'a', U'e', U'+', U',', U' ', U'/', U':', U'\u0663', U'\uFF11', U'\u2212', U'\uFE63', U'\u00B7'})
        EXPECT_FALSE(number_field::accepts(c)) << int(c);
}

TEST(NumberParse, UnparsableAndNonFiniteTextCountsAsZero) {
    struct Case {
        const char* text;
        float value;
    };
    for (const Case c :
         {Case{"2.5", 2.5f}, Case{"-3", -3}, Case{".5", 0.5f}, Case{"7.", 7}, Case{"", 0}, Case{"-", 0}, Case{".", 0},
          Case{"1-2", 0}, Case{"1.2.3", 0}, Case{"inf", 0}, Case{"nan", 0}, Case{"1e39", 0}, Case{"+4", 4}})
        EXPECT_EQ(number_field::parse_number(c.text), c.value) << c.text;
}

class NumberField : public Kit {
protected:
    Entity field{}, well{}, text{}, minus{}, plus{};
    void build(float value, float step) {
        field = spawn(number_field::number_field("Quantity", value, step));
        well = first_with<field::Well>(field);
        text = first_with<ui::EditableText>(field);
        const std::vector<Entity> nudges = all_with<number_field::Nudge>(field);
        ASSERT_EQ(nudges.size(), 2u);
        minus = nudges[0];
        plus = nudges[1];
    }
    std::string value() { return w().get<ui::EditableText>(text)->text; }
    void set_value(std::string s) {
        ui::EditableText e = *w().get<ui::EditableText>(text);
        ui::set_text(e, std::move(s));
        w().insert(text, std::move(e));
        frame();
    }
};

TEST_F(NumberField, ShowsItsValueBetweenMinusAndPlus) {
    build(2.5f, 1);
    EXPECT_EQ(value(), "2.5");
    EXPECT_EQ(w().get<number_field::Nudge>(minus)->step, -1);
    EXPECT_EQ(w().get<number_field::Nudge>(plus)->step, 1);
    EXPECT_LT(centre(minus).x, centre(text).x);
    EXPECT_GT(centre(plus).x, centre(text).x);
    // The number takes the well's width that the nudges leave.
    EXPECT_GT(node(text).computed.size.x, node(well).computed.size.x - 2 * 37.6f - 2 * 13 - 2 * 5.8f - 4);
    EXPECT_FALSE(w().get<field::Well>(well)->invalid);
}

TEST_F(NumberField, NudgesAddTheStepToTheNumberWithoutBounds) {
    struct Case {
        const char* start;
        float step;
        bool up;
        const char* after;
    };
    for (const Case c : {Case{"2.5", 1, true, "3.5"}, Case{"0.1", 0.2f, true, "0.3"}, Case{"0", 1, false, "-1"},
                         Case{"-", 1, true, "1"}, Case{"", 0.5f, false, "-0.5"}, Case{"1.23456", 0, true, "1.2346"},
                         Case{"99999", 10, true, "100009"}}) {
        build(0, c.step);
        set_value(c.start);
        click_at(centre(c.up ? plus : minus));
        frame();
        EXPECT_EQ(value(), c.after) << c.start << (c.up ? " + " : " - ") << c.step;
        w().despawn(root);
    }
}

TEST_F(NumberField, TypingKeepsOnlyWhatTheFilterTakes) {
    build(0, 1);
    click_at(centre(text));
    ASSERT_EQ(ui::focused(w()), text);
    key("End");
    key("Backspace");
    type("1a2\u0663-x.5\u2212");
    EXPECT_EQ(value(), "12-.5");
    // A second minus sign or full stop is taken too: the filter judges each character alone.
    type("-.");
    EXPECT_EQ(value(), "12-.5-.");
}

TEST_F(NumberField, APressOnTheWellFocusesTheNumber) {
    build(4, 1);
    click_at(top_left(well) + glm::vec2(node(well).computed.size.x / 2, 3));
    EXPECT_EQ(ui::focused(w()), text);
    frame();
    EXPECT_TRUE(w().get<field::Well>(well)->focused);
}

TEST_F(NumberField, ANudgeMarksTheTextChanged) {
    build(1, 1);
    const engine::Tick before = w().change_tick();
    click_at(centre(plus));
    engine::World::SystemScope scope(w(), before);
    EXPECT_TRUE(w().is_changed<ui::EditableText>(text));
    EXPECT_EQ(value(), "2");
}

// The filter makes the value compare unequal to any other; a resting field must still not count
// as changed every frame (it would be shown and laid out again each time).
TEST_F(NumberField, ARestingFieldIsNotRewritten) {
    build(3, 1);
    frame();
    const engine::Tick before = w().change_tick();
    frame();
    frame();
    engine::World::SystemScope scope(w(), before);
    EXPECT_FALSE(w().is_changed<ui::EditableText>(text));
    for (Entity d : w().descendants(field)) EXPECT_FALSE(w().is_changed<ui::Style>(d));
}

} // namespace
} // namespace inputs_test
