// The stepper: every step's disc, line, number and check follow the current step, and follow again
// when the current step or the list of steps changes.
#include "kit.hpp"

#include "glass/stepper/stepper.hpp"

namespace inputs_test {
namespace {

namespace stepper = velmor_client::glass::stepper;
using engine::Scene;

class Steppers : public Kit {
protected:
    // Set by build(); seen() and the tests reach every step through it, so build() has to run
    // first.
    Entity stepper_{};
    // current is a zero-based index, while the labels count from one. Only the first step gets a
    // caption, which the caption test relies on. The closing frame lets the steps be read as soon
    // as this returns.
    void build(std::uint64_t current, int count) {
        Scene s = Scene().insert(ui::UiNode{}).insert(stepper::Stepper{current});
        for (int i = 0; i < count; ++i) s.child(stepper::step("Step " + std::to_string(i + 1), i == 0 ? "First" : ""));
        stepper_ = spawn(s);
        frame();
    }
    struct Seen {
        std::uint8_t disc, line;
        bool line_shown, count_shown, tick_shown;
        std::string number;
        bool operator==(const Seen&) const = default;
    };
    // i is the step's place among the stepper's children and has to be in range. The number is
    // read even when the count is hidden, so a done step still reports its digit.
    Seen seen(std::size_t i) {
        const Entity step = w().children(stepper_)[i];
        const Entity line = first_with<stepper::Line>(step);
        const Entity count = first_with<stepper::Count>(step);
        const Entity tick = first_with<stepper::Tick>(step);
        return {w().get<stepper::Disc>(first_with<stepper::Disc>(step))->state,
                w().get<stepper::Line>(line)->state,
                shown(line),
                shown(count),
                shown(tick),
                w().get<ui::TextBlock>(count)->text};
    }
};

constexpr auto DONE = stepper::DONE, CURRENT = stepper::CURRENT, UPCOMING = stepper::UPCOMING;

// With current 1 of three steps, step 0 shows a tick in place of its number. The last step's line
// still carries the UPCOMING state; it is only not shown.
TEST_F(Steppers, StepsBeforeTheCurrentOneAreDoneAndTheLastHasNoLine) {
    build(1, 3);
    EXPECT_EQ(seen(0), (Seen{DONE, DONE, true, false, true, "1"}));
    EXPECT_EQ(seen(1), (Seen{CURRENT, CURRENT, true, true, false, "2"}));
    EXPECT_EQ(seen(2), (Seen{UPCOMING, UPCOMING, false, true, false, "3"}));
}

TEST_F(Steppers, ACurrentStepPastTheLastMarksEveryStepDone) {
    build(7, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen(i).disc, DONE);
        EXPECT_TRUE(seen(i).tick_shown);
        EXPECT_FALSE(seen(i).count_shown);
    }
}

TEST_F(Steppers, StepsFollowTheCurrentStepAndTheListOfSteps) {
    build(0, 2);
    EXPECT_EQ(seen(0).disc, CURRENT);
    // The second of two steps is the last, so it has no line until a third is added below.
    EXPECT_FALSE(seen(1).line_shown);

    w().set(stepper_, stepper::Stepper{1});
    frame();
    EXPECT_EQ(seen(0).disc, DONE);
    EXPECT_EQ(seen(1).disc, CURRENT);

    // A third step: the second now has a line, the new one is upcoming and numbered.
    ASSERT_TRUE(engine::spawn_scene(w(), stepper::step("Step 3", ""), stepper_));
    frame();
    EXPECT_TRUE(seen(1).line_shown);
    EXPECT_EQ(seen(2), (Seen{UPCOMING, UPCOMING, false, true, false, "3"}));
}

TEST_F(Steppers, AnEmptyCaptionIsLeftOutOfTheLayout) {
    build(0, 2);
    // Goes by position: the step's third child holds the texts, and the second of those is the
    // caption. A change in the builder's child order has to be followed here.
    auto caption_of = [&](std::size_t i) {
        const Entity step = w().children(stepper_)[i];
        const Entity texts = w().children(step)[2];
        return w().children(texts)[1];
    };
    EXPECT_TRUE(shown(caption_of(0)));
    EXPECT_FALSE(shown(caption_of(1)));
}

TEST_F(Steppers, ARestingStepperWritesNothing) {
    build(1, 3);
    // Read after build()'s frame, so the first drawing does not count as a change.
    const engine::Tick before = w().change_tick();
    frame();
    frame();
    // The scope opens at the earlier tick, so the checks below cover both resting frames.
    engine::World::SystemScope scope(w(), before);
    for (Entity d : w().descendants(stepper_)) {
        EXPECT_FALSE(w().is_changed<stepper::Disc>(d));
        EXPECT_FALSE(w().is_changed<ui::TextBlock>(d));
    }
}

} // namespace
} // namespace inputs_test
