#include "main/screenshot.hpp"

#include "app/args.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace velmor_client;
using Outcome = engine::expected<void, std::string>;

// A renderer stand-in: records when it was asked and hands its `done` to the test, which decides
// when (and whether) the picture is saved.
struct Shots {
    int asked = 0;
    std::optional<double> asked_at;
    engine::ScreenshotDone done;
    bool can_draw = true;
};

struct Fixture {
    engine::App application;
    Shots shots;

    explicit Fixture(std::optional<std::string> out, float at = 0) {
        app::Args args;
        if (out) args.out = *out;
        args.at = at;
        application.insert_resource(args);
        application.add_systems(
            engine::Schedule::Update,
            main::screenshot_then_quit(
                [this](engine::World& world, const std::filesystem::path& path, engine::ScreenshotDone done) {
                    EXPECT_EQ(path, "shot.png");
                    ++shots.asked;
                    shots.asked_at = world.resource<engine::Time>().elapsed_seconds;
                    shots.done = std::move(done);
                    return shots.can_draw;
                }));
    }
    // Frames of `step` seconds until the app exits or `frames` ran; the exit code if it exited.
    std::optional<int> step(int frames, double seconds = 0.25) {
        for (int i = 0; i < frames && !application.exit_code(); ++i)
            EXPECT_TRUE(application.update_by(seconds).has_value());
        return application.exit_code();
    }
};

TEST(ScreenshotThenQuit, WithoutOutNothingIsAskedAndTheAppRuns) {
    Fixture f(std::nullopt, 0);
    EXPECT_EQ(f.step(100), std::nullopt);
    EXPECT_EQ(f.shots.asked, 0);
}

TEST(ScreenshotThenQuit, AsksOnceInTheFirstFrameAtOrAfterAtAndEndsOnceSaved) {
    Fixture f("shot.png", 2);
    EXPECT_EQ(f.step(7), std::nullopt); // 1.75 s
    EXPECT_EQ(f.shots.asked, 0);
    EXPECT_EQ(f.step(1), std::nullopt); // 2.0 s: asked, not saved yet
    EXPECT_EQ(f.shots.asked, 1);
    EXPECT_DOUBLE_EQ(*f.shots.asked_at, 2.0);
    // A save that takes longer than a frame: the app goes on until it is done.
    EXPECT_EQ(f.step(3), std::nullopt);
    f.shots.done(Outcome{});
    EXPECT_EQ(f.step(1), 0);
    EXPECT_EQ(f.shots.asked, 1);
}

TEST(ScreenshotThenQuit, AtZeroOrNotANumberAsksInTheFirstFrame) {
    for (float at : {0.0f, std::numeric_limits<float>::quiet_NaN(), -3.0f}) {
        Fixture f("shot.png", at);
        f.step(1);
        EXPECT_EQ(f.shots.asked, 1) << at;
    }
}

TEST(ScreenshotThenQuit, AFailedSaveEndsWithStatusOne) {
    Fixture f("shot.png", 0);
    f.step(1);
    f.shots.done(engine::unexpected(std::string("The picture \"shot.png\" cannot be saved: no room.")));
    EXPECT_EQ(f.step(1), 1);
}

TEST(ScreenshotThenQuit, NothingToDrawTheWindowEndsWithStatusOneInTheSameFrame) {
    Fixture f("shot.png", 0);
    f.shots.can_draw = false;
    EXPECT_EQ(f.step(1), 1);
}

TEST(ScreenshotThenQuit, APictureNeverSavedEndsWithStatusOneAfterTheLimit) {
    Fixture f("shot.png", 1);
    f.step(4); // asked at 1.0 s
    ASSERT_EQ(f.shots.asked, 1);
    // Still waiting at exactly the limit; ended in the first frame past it.
    EXPECT_EQ(f.step(int(main::save_limit / 0.25)), std::nullopt);
    EXPECT_EQ(f.step(1), 1);
    // A late answer changes nothing.
    f.shots.done(Outcome{});
    EXPECT_EQ(f.application.exit_code(), 1);
}

} // namespace
