#include "main/frame_step.hpp"
#include "main/screenshot.hpp"

#include "app/args.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velmor_client;

TEST(FrameStep, TheVariableNamesSecondsAboveZeroAndAtMostOne) {
    EXPECT_EQ(*main::frame_step(std::nullopt), std::nullopt);
    const struct {
        const char* text;
        double step;
    } good[] = {{"0.05", 0.05}, {"1", 1.0}, {"0.016", 0.016}, {"1e-3", 0.001}};
    for (const auto& c : good) {
        const auto step = main::frame_step(std::string(c.text));
        ASSERT_TRUE(step) << c.text;
        EXPECT_DOUBLE_EQ(step->value(), c.step) << c.text;
    }
    // Nothing that would stop the clock, run it backwards, or leave a frame past the save limit.
    for (const char* text : {"", "0", "-0.05", "1.5", "nan", "inf", "0.05s", " 0.05", "fast"}) {
        const auto step = main::frame_step(std::string(text));
        ASSERT_FALSE(step) << text;
        EXPECT_EQ(step.error(), "VELMOR_FRAME_STEP must be a number of seconds above 0 and at most 1, not \"" +
                                    std::string(text) + "\".");
    }
}

// The picture of a moment is taken in the frame whose clock reaches it, whatever the frames cost:
// the first frame at 0, each later one a step on, and the program ends once the picture is saved.
TEST(FrameStep, APictureIsTakenInTheFrameTheStepsBringToItsMoment) {
    engine::App application;
    app::Args args;
    args.out = "shot.png";
    args.at = 2;
    application.insert_resource(args);
    std::vector<double> clock;
    std::optional<double> asked_at;
    application.add_systems(engine::Schedule::PreUpdate, engine::system("record", [&](engine::World& world) {
                                clock.push_back(world.resource<engine::Time>().elapsed_seconds);
                            }));
    application.add_systems(engine::Schedule::Update,
                            main::screenshot_then_quit(
                                [&](engine::World& world, const std::filesystem::path&, engine::ScreenshotDone done) {
                                    asked_at = world.resource<engine::Time>().elapsed_seconds;
                                    done({});
                                    return true;
                                }));

    EXPECT_EQ(main::run_in_steps(application, 0.25), 0);
    ASSERT_TRUE(asked_at);
    EXPECT_DOUBLE_EQ(*asked_at, 2.0);
    ASSERT_EQ(clock.size(), 9u) << "eight steps to the moment, whose frame takes the picture and ends";
    for (std::size_t i = 0; i < clock.size(); ++i) EXPECT_DOUBLE_EQ(clock[i], 0.25 * double(i)) << i;
}

} // namespace
