// The slider in a running UI: a click on the track snaps the value there, a drag follows the
// pointer with the knob pressed throughout, keys step it, a disabled slider ignores all of it, and
// the knob, the run and the read-out follow every value.
#include "kit.hpp"

#include "glass/dress/dress_system.hpp"
#include "glass/slider/slider.hpp"

namespace inputs_test {
namespace {

namespace dress = velmor_client::glass::dress;
namespace slider = velmor_client::glass::slider;

class Sliders : public Kit {
protected:
    Entity row{}, root_{}, knob{}, run{}, output{};
    void build(float value, float min, float max, float step, std::string suffix = "%") {
        row = spawn(slider::slider_row({"Brightness", std::move(suffix), value, min, max, step}));
        root_ = first_with<slider::Slider>(row);
        knob = first_with<slider::Knob>(row);
        run = first_with<slider::Run>(row);
        output = first_with<slider::Output>(row);
        ASSERT_TRUE(root_ && knob && run && output);
    }
    float value() { return w().get<ui::Slider>(root_)->value; }
    std::string reading() { return w().get<ui::TextBlock>(output)->text; }
    bool pressed() { return w().get<ui::Pressed>(root_) != nullptr; }
    // The knob's look state, taken from the slider.
    std::uint8_t knob_state() { return dress::state_code(dress::part_state(w(), knob)); }
    // The window point at a fraction of the knob's travel (its centre runs from 14 px in from the
    // track's ends).
    glm::vec2 at(float fraction) {
        const glm::vec2 corner = top_left(root_);
        const float width = node(root_).computed.size.x;
        return {corner.x + 14 + fraction * (width - 28), corner.y + 14};
    }
    float knob_left() { return w().get<ui::Style>(knob)->left.value; }
    float run_width() { return w().get<ui::Style>(run)->width.value; }
};

TEST_F(Sliders, KnobRunAndReadOutFollowTheBuiltValue) {
    build(0.5f, 0, 1, 0.1f);
    EXPECT_FLOAT_EQ(knob_left(), 50);
    EXPECT_EQ(w().get<ui::Style>(knob)->left.unit, ui::Val::Unit::Percent);
    EXPECT_FLOAT_EQ(run_width(), 50);
    EXPECT_EQ(reading(), "0.5%"); // the suffix follows with no space
    // Drawn where the place says: the knob's centre halfway along its travel.
    EXPECT_NEAR(centre(knob).x, at(0.5f).x, 1);
}

TEST_F(Sliders, AClickOnTheTrackSnapsThereAndPressesTheKnobUntilRelease) {
    build(10, 0, 100, 1);
    press_at(at(0.75f));
    EXPECT_FLOAT_EQ(value(), 75);
    EXPECT_TRUE(pressed());
    frame();
    EXPECT_FLOAT_EQ(knob_left(), 75);
    EXPECT_FLOAT_EQ(run_width(), 75);
    EXPECT_EQ(reading(), "75%");
    release();
    EXPECT_FALSE(pressed());
    EXPECT_FLOAT_EQ(value(), 75);
}

TEST_F(Sliders, ADragFollowsThePointerAndStaysPressedOffTheKnob) {
    build(0.2f, 0, 1, 0);
    press_at(at(0.2f)); // on the knob: a drag starts without a jump
    EXPECT_NEAR(value(), 0.2f, 1e-3);
    EXPECT_TRUE(pressed());
    drag_to(at(0.6f) + glm::vec2(0, 60)); // far below the knob
    EXPECT_NEAR(value(), 0.6f, 0.01f);
    EXPECT_TRUE(pressed());
    EXPECT_EQ(knob_state(), dress::PRESSED);
    drag_to(at(1.4f)); // past the end: clamped to the range
    EXPECT_FLOAT_EQ(value(), 1);
    release();
    EXPECT_FALSE(pressed());
    EXPECT_EQ(knob_state(), dress::REST); // the pointer is far from the slider
    frame();
    EXPECT_FLOAT_EQ(knob_left(), 100);
}

TEST_F(Sliders, KeysStepTheFocusedSliderWithinItsRange) {
    build(0.5f, 0, 1, 0.25f);
    click_at(at(0.5f));
    ASSERT_EQ(ui::focused(w()), root_);
    struct Step {
        const char* key;
        float value;
    };
    for (const Step s : {Step{"Right", 0.75f}, Step{"Right", 1}, Step{"Right", 1}, Step{"Home", 0}, Step{"Left", 0},
                         Step{"Up", 0.25f}, Step{"End", 1}, Step{"Down", 0.75f}}) {
        key(s.key);
        EXPECT_FLOAT_EQ(value(), s.value) << s.key;
    }
    frame();
    EXPECT_EQ(reading(), "0.75%");
}

TEST_F(Sliders, ADisabledSliderIgnoresInputAndPassesItsStateToRanges) {
    build(0.5f, 0, 1, 0.1f);
    const Entity range = w().spawn(ui::UiNode{}, slider::Range{});
    w().set_parent(range, root_);
    const Entity stranger = w().spawn(ui::UiNode{}, slider::Range{});
    w().set_parent(stranger, row); // not under a slider: left alone
    w().insert(root_, ui::Disabled{});
    frame();
    EXPECT_TRUE(w().get<ui::Disabled>(range));
    EXPECT_FALSE(w().get<ui::Disabled>(stranger));

    click_at(at(0.9f));
    key("Right");
    EXPECT_FLOAT_EQ(value(), 0.5f);
    EXPECT_FALSE(pressed());

    w().remove<ui::Disabled>(root_);
    frame();
    EXPECT_FALSE(w().get<ui::Disabled>(range));
    click_at(at(0.9f));
    EXPECT_NEAR(value(), 0.9f, 1e-5);
}

TEST_F(Sliders, AnEmptyRangeOrAValueOutsideItIsPlacedUnclamped) {
    build(3, 3, 3, 0);
    EXPECT_FLOAT_EQ(knob_left(), 0);
    EXPECT_FLOAT_EQ(run_width(), 0);
    w().get_mut<ui::Slider>(root_)->value = 3.5f;
    frame();
    frame();
    EXPECT_FLOAT_EQ(knob_left(), 0.5f / 1.1920929e-7f * 100);

    w().despawn(root);
    build(0, 0, 10, 1);
    w().get_mut<ui::Slider>(root_)->value = 15;
    frame();
    frame();
    EXPECT_FLOAT_EQ(knob_left(), 150);
    EXPECT_FLOAT_EQ(run_width(), 150);
}

TEST_F(Sliders, ASliderWithoutAParentKeepsItsBuiltPlaces) {
    const Entity lone = engine::spawn_scene(w(), slider::slider(0.7f, 0, 1, 0.1f)).value();
    frame();
    frame();
    const Entity k = first_with<slider::Knob>(lone);
    EXPECT_TRUE(w().get<ui::Style>(k)->left.is_auto());
}

} // namespace
} // namespace inputs_test
