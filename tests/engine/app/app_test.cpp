/*
 * Runs small apps frame by frame and checks what they log, count or return: plugin building,
 * schedule order, time, exit codes, ordering errors, messages and frame pacing. The systems are
 * lambdas that write into the test's own locals, so those locals have to live for as long as the
 * app runs. In the pacing tests the clock, the waiter and the sleeper are functions over one plain
 * number, so the results do not depend on real time. An app runs until a system sends AppExit or,
 * under run_headless, for a given number of frames.
 */
#include <engine/app/app.hpp>
#include <engine/app/idle.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
using namespace engine;

using Log = std::vector<std::string>;

// Logs through a pointer it does not own: the Log has to outlive the app that holds the plugin.
struct Inner : Plugin {
    Log* log;
    explicit Inner(Log* l) : log(l) {}
    void build(App&) override { log->push_back("build inner"); }
    void finish(App&) override { log->push_back("finish inner"); }
};

// Adds Inner from within its own build, after logging, so the log shows that a nested plugin is
// built during the outer one's build.
struct Outer : Plugin {
    Log* log;
    explicit Outer(Log* l) : log(l) {}
    void build(App& app) override {
        log->push_back("build outer");
        app.add_plugin(Inner{log});
        // Captures the pointer itself and not `this`: the system runs long after build has
        // returned and so does not depend on the plugin object.
        app.add_systems(Schedule::Startup, system("outer startup", [l = log](World&) { l->push_back("startup"); }));
    }
    void finish(App&) override { log->push_back("finish outer"); }
};

TEST(App, PluginsBuildInOrderOnceAndFinishBeforeStartup) {
    Log log;
    App app;
    app.add_plugin(Outer{&log});
    app.add_plugin(Inner{&log}); // already there: skipped
    EXPECT_TRUE(app.has_plugin<Inner>());
    // Both builds happen inside add_plugin, before a frame has run.
    EXPECT_EQ(log, (Log{"build outer", "build inner"}));
    ASSERT_TRUE(app.update_by(0.1));
    // The second frame shows that finishing and Startup belong to the first one: neither is logged
    // again.
    ASSERT_TRUE(app.update_by(0.1));
    EXPECT_EQ(log, (Log{"build outer", "build inner", "finish outer", "finish inner", "startup"}));
}

TEST(App, FramesRunTheSchedulesInOrderAndAdvanceTime) {
    App app;
    Log log;
    // Registered against their running order, so the expected log can come only from the schedules
    // and not from the order of the add_systems calls.
    for (Schedule s : {Schedule::Last, Schedule::PostUpdate, Schedule::Update, Schedule::PreUpdate, Schedule::Startup})
        app.add_systems(s, system(std::string(schedule_name(s)), [&log, s](World& w) {
                            const Time& t = w.resource<Time>();
                            // The elapsed time is cut to four characters: 0.25 is written as
                            // 0.250000 and logged as 0.25.
                            log.push_back(std::string(schedule_name(s)) + " " + std::to_string(t.frame) + " " +
                                          std::to_string(t.elapsed_f32()).substr(0, 4));
                        }));
    auto code = run_headless(app, 2, 0.25);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    // Startup sees 0.00 although it shares frame 0 with the next four lines: time moves on by 0.25
    // after Startup and before PreUpdate, while the frame number rises only between frames.
    EXPECT_EQ(log, (Log{"Startup 0 0.00", "PreUpdate 0 0.25", "Update 0 0.25", "PostUpdate 0 0.25", "Last 0 0.25",
                        "PreUpdate 1 0.50", "Update 1 0.50", "PostUpdate 1 0.50", "Last 1 0.50"}));
    EXPECT_FLOAT_EQ(app.world().resource<Time>().delta_f32(), 0.25f);
}

TEST(App, RunEndsAfterTheFrameThatSentExitAndTheClockGivesDelta) {
    App app;
    double now = 10.0;
    app.set_clock([&] { return now; });
    int frames = 0;
    std::vector<double> deltas;
    app.add_systems(Schedule::Update, system("tick", [&](World& w) {
                        deltas.push_back(w.resource<Time>().delta_seconds);
                        // The clock moves only here, so the next frame's delta is exactly this
                        // half second. The first frame has no earlier reading to compare with and
                        // gets 0.
                        now += 0.5;
                        // The 7 carried by the message becomes the result of run().
                        if (++frames == 3) w.send(AppExit{7});
                    }));
    int lasts = 0;
    app.add_systems(Schedule::Last, system("after exit", [&](World&) { ++lasts; }));
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(lasts, 3); // the exiting frame finishes
    EXPECT_EQ(deltas, (std::vector<double>{0.0, 0.5, 0.5}));
}

TEST(App, ACycleStopsTheAppAtStartWithItsSentence) {
    App app;
    bool ran = false;
    // Valid in itself, but it must stay unrun: the cycle in PostUpdate is found before Startup
    // begins.
    app.add_systems(Schedule::Startup, system("never", [&](World&) { ran = true; }));
    app.add_systems(Schedule::PostUpdate, system("a", [](World&) {}).after("b"));
    app.add_systems(Schedule::PostUpdate, system("b", [](World&) {}).after("a"));
    auto r = app.startup();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the systems of PostUpdate are ordered in a cycle: a → b → a");
    EXPECT_FALSE(ran);
    testing::internal::CaptureStderr();
    App again;
    // A system ordered before itself is the shortest cycle. With run() in place of startup() the
    // error goes to stderr and the result is 1.
    again.add_systems(Schedule::Update, system("self", [](World&) {}).before("self"));
    EXPECT_EQ(again.run(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ordered in a cycle"), std::string::npos);
}

TEST(App, ReactiveModeWaitsBetweenFrames) {
    App app;
    std::vector<long> waits;
    // Records the wait asked for and returns at once, so the test does not spend the 250 ms.
    app.set_waiter([&](std::chrono::milliseconds ms) { waits.push_back(static_cast<long>(ms.count())); });
    app.world().resource_mut<UpdateSettings>() = {UpdateMode::continuous(),
                                                  UpdateMode::reactive(std::chrono::milliseconds(250)), false};
    int frames = 0;
    app.add_systems(Schedule::Update, system("count", [&](World& w) {
                        // Frame 1 ends unfocused and is followed by the one 250 ms wait. Focus
                        // gained in frame 2 makes the mode continuous, so frame 3 comes without a
                        // wait, and it sends the exit.
                        if (++frames == 2) w.resource_mut<UpdateSettings>().is_focused = true;
                        if (frames == 3) w.send(AppExit{});
                    }));
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(waits, (std::vector<long>{250}));
}

TEST(App, MessagesReachReadersInLaterSchedulesAndTheNextFrameOnly) {
    App app;
    app.add_message<int>();
    Log log;
    // The reader sits in a mutable closure so that its position carries over from frame to frame
    // and a message is logged once.
    app.add_systems(Schedule::PostUpdate, system("read", [&log, reader = MessageReader<int>()](World& w) mutable {
                        reader.read(w, [&](int m) { log.push_back("post " + std::to_string(m)); });
                    }));
    app.add_systems(Schedule::PreUpdate,
                    system("late reader", [&log, reader = MessageReader<int>(), frame = 0](World& w) mutable {
                        // Frames 1 and 2 pass without reading. In frame 3 PreUpdate runs ahead of
                        // Update, so message 3 has not been sent yet.
                        if (++frame == 3) reader.read(w, [&](int m) { log.push_back("late " + std::to_string(m)); });
                    }));
    app.add_systems(Schedule::Update, system("send", [n = 0](World& w) mutable { w.send(++n); }));
    ASSERT_TRUE(run_headless(app, 3));
    // The late reader first reads in frame 3: message 1 (frame 1) is gone, 2 (frame 2) is not.
    EXPECT_EQ(log, (Log{"post 1", "post 2", "late 2", "post 3"}));
}

TEST(App, AScenesErrorGoesToTheLogWithTheScenesName) {
    App app;
    app.add_systems(Schedule::Update, system("spawn", [](World& w) {
                        // The scene is only queued here; the missing parent comes to light when
                        // the commands are applied. That is logged and does not fail the run.
                        w.commands().spawn_scene(Scene().name("toolbar").child_of("no such panel"));
                    }));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_headless(app, 1));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "The scene “toolbar” was not spawned: no entity is named “no such panel”\n");
}

} // namespace

TEST(App, FramesAreHeldToTheLimitWhateverEndsTheWait) {
    // The clock is the test's: a frame's systems take `work`, an event ends the wait after `woken`.
    struct Case {
        const char* name;
        bool focused;
        // In seconds. A limit of 0 means no limit, and the focused cases leave `woken` at 0.
        double limit, work, woken;
        // Three frames have two gaps between them, hence two sleeps or none. After a wait cut
        // short, 0.002 of work and 0.004 of waiting leave 1/60 - 0.006 to sleep; a full wait makes
        // 0.252, already past the limit.
        std::vector<double> sleeps;
    };
    const double sixtieth = 1.0 / 60;
    const Case cases[] = {
        {"a quick frame sleeps out the rest", true, sixtieth, 0.005, 0, {sixtieth - 0.005, sixtieth - 0.005}},
        {"a slow frame does not sleep", true, sixtieth, 0.030, 0, {}},
        {"no limit, no sleep", true, 0, 0.001, 0, {}},
        {"an event ending the wait early still meets the limit",
         false,
         sixtieth,
         0.002,
         0.004,
         {sixtieth - 0.006, sixtieth - 0.006}},
        {"a full wait is longer than the limit", false, sixtieth, 0.002, 0.250, {}},
    };
    for (const Case& c : cases) {
        App app;
        double now = 100;
        std::vector<double> sleeps;
        app.set_clock([&] { return now; });
        // Ignores the 250 ms asked for and moves the clock by the case's own amount, which is how
        // a wait ends early.
        app.set_waiter([&](std::chrono::milliseconds) { now += c.woken; });
        app.set_sleeper([&](double s) {
            sleeps.push_back(s);
            now += s;
        });
        UpdateSettings& settings = app.world().resource_mut<UpdateSettings>();
        settings.unfocused = UpdateMode::reactive(std::chrono::milliseconds(250));
        settings.is_focused = c.focused;
        settings.min_frame_seconds = c.limit;
        int frames = 0;
        app.add_systems(Schedule::Update, system("work", [&](World& w) {
                            now += c.work;
                            if (++frames == 3) w.send(AppExit{});
                        }));
        EXPECT_EQ(app.run(), 0) << c.name;
        // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(sleeps.size(), c.sleeps.size()) << c.name;
        // The clock starts at 100 and adds small fractions, so the sleeps carry rounding errors
        // and are not compared exactly.
        for (std::size_t i = 0; i < sleeps.size(); ++i) EXPECT_NEAR(sleeps[i], c.sleeps[i], 1e-9) << c.name;
    }
}

TEST(App, FocusedWithNothingHappeningFramesComeHalfAsOftenUntilTheFirstEvent) {
    // The clock is the test's. Frames take 5 ms; the limit is a 60th, and after 2 s with no event a
    // 30th. One event comes at 2.5 s: the frame handling it begins at once, as the 60th allows.
    App app;
    double now = 100;
    const double event_at = 102.5;
    // `delivered` keeps the event from coming twice; `pending` is set until a frame has handled
    // it.
    bool pending = false, delivered = false;
    std::vector<double> begun;
    app.set_clock([&] { return now; });
    app.set_sleeper([&](double s) { now += s; });
    // An event that came during a sleep is queued: the next wait ends at once.
    app.set_waiter([&](std::chrono::milliseconds wait) {
        const double until = now + double(wait.count()) / 1000;
        if (!delivered && event_at < until) {
            // If a sleep has already carried the clock past the event, the maximum keeps time from
            // running backwards and the wait takes no time.
            now = std::max(now, event_at);
            pending = delivered = true;
        } else {
            now = until;
        }
    });
    app.world().resource_mut<UpdateSettings>().min_frame_seconds = 1.0 / 60;
    app.insert_resource(IdlePacing{.after_seconds = 2, .frame_seconds = 1.0 / 30});
    app.add_systems(Schedule::PreUpdate, system("events", [&](World& w) {
                        // Taken in PreUpdate, before "work" adds its 5 ms, so it marks the
                        // beginning of the frame.
                        begun.push_back(now);
                        // Reads and clears the flag in one step, so one event is noted by one
                        // frame. The note is in the app's elapsed time, not in the test's clock,
                        // which starts at 100.
                        if (std::exchange(pending, false))
                            w.resource_mut<IdlePacing>().last_event_seconds = w.resource<Time>().elapsed_seconds;
                    }));
    app.add_systems(Schedule::Update, system("work", [&](World& w) {
                        now += 0.005;
                        if (now > 105) w.send(AppExit{});
                    }));
    EXPECT_EQ(app.run(), 0);

    // Keeps the loop below from passing on a handful of frames. About 270 are expected: 2 s at
    // sixty, half a second at thirty, then the same again.
    ASSERT_GT(begun.size(), 200u);
    bool handled = false;
    for (std::size_t i = 1; i < begun.size(); ++i) {
        const double at = begun[i] - 100, gap = begun[i] - begun[i - 1];
        SCOPED_TRACE(at);
        // Picks the one pair of neighbouring frames with the event between them; its gap fits
        // neither rate.
        if (begun[i] >= event_at && begun[i - 1] < event_at) {
            handled = true;
            EXPECT_LT(begun[i] - event_at, 1.0 / 60) << "the frame handling the event begins at once";
            EXPECT_GE(gap, 1.0 / 60 - 1e-9) << "the frame handling the event still keeps the limit";
        } else if (at < 2.0 || (at > 2.5 && at < 4.5)) {
            // The event at 2.5 s restarts the two seconds of grace, so the full rate holds until
            // about 4.5 s. Frames close to a change of rate fall in no branch and go unchecked.
            EXPECT_NEAR(gap, 1.0 / 60, 1e-9) << "sixty a second";
        } else if (at > 2.05 && at < 2.5) {
            EXPECT_GE(gap, 1.0 / 30 - 1e-9) << "at most thirty a second";
            // Waits are given in whole milliseconds, so a gap may run slightly past a 30th.
            EXPECT_LT(gap, 1.0 / 30 + 0.002);
        }
    }
    EXPECT_TRUE(handled);
}
