#include <engine/app/app.hpp>

#include <gtest/gtest.h>

namespace {
using namespace engine;

using Log = std::vector<std::string>;

struct Inner : Plugin {
    Log* log;
    explicit Inner(Log* l) : log(l) {}
    void build(App&) override { log->push_back("build inner"); }
    void finish(App&) override { log->push_back("finish inner"); }
};

struct Outer : Plugin {
    Log* log;
    explicit Outer(Log* l) : log(l) {}
    void build(App& app) override {
        log->push_back("build outer");
        app.add_plugin(Inner{log});
        app.add_systems(Schedule::Startup, system("outer startup", [l = log](World&) { l->push_back("startup"); }));
    }
    void finish(App&) override { log->push_back("finish outer"); }
};

TEST(App, PluginsBuildInOrderOnceAndFinishBeforeStartup) {
    Log log;
    App app;
    app.add_plugin(Outer{&log});
    app.add_plugin(Inner{&log});  // already there: skipped
    EXPECT_TRUE(app.has_plugin<Inner>());
    EXPECT_EQ(log, (Log{"build outer", "build inner"}));
    ASSERT_TRUE(app.update_by(0.1));
    ASSERT_TRUE(app.update_by(0.1));
    EXPECT_EQ(log, (Log{"build outer", "build inner", "finish outer", "finish inner", "startup"}));
}

TEST(App, FramesRunTheSchedulesInOrderAndAdvanceTime) {
    App app;
    Log log;
    for (Schedule s : {Schedule::Last, Schedule::PostUpdate, Schedule::Update, Schedule::PreUpdate, Schedule::Startup})
        app.add_systems(s, system(std::string(schedule_name(s)), [&log, s](World& w) {
            const Time& t = w.resource<Time>();
            log.push_back(std::string(schedule_name(s)) + " " + std::to_string(t.frame) + " " +
                          std::to_string(t.elapsed_f32()).substr(0, 4));
        }));
    auto code = run_headless(app, 2, 0.25);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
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
        now += 0.5;
        if (++frames == 3) w.send(AppExit{7});
    }));
    int lasts = 0;
    app.add_systems(Schedule::Last, system("after exit", [&](World&) { ++lasts; }));
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(lasts, 3);  // the exiting frame finishes
    EXPECT_EQ(deltas, (std::vector<double>{0.0, 0.5, 0.5}));
}

TEST(App, ACycleStopsTheAppAtStartWithItsSentence) {
    App app;
    bool ran = false;
    app.add_systems(Schedule::Startup, system("never", [&](World&) { ran = true; }));
    app.add_systems(Schedule::PostUpdate, system("a", [](World&) {}).after("b"));
    app.add_systems(Schedule::PostUpdate, system("b", [](World&) {}).after("a"));
    auto r = app.startup();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the systems of PostUpdate are ordered in a cycle: a → b → a");
    EXPECT_FALSE(ran);
    testing::internal::CaptureStderr();
    App again;
    again.add_systems(Schedule::Update, system("self", [](World&) {}).before("self"));
    EXPECT_EQ(again.run(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ordered in a cycle"), std::string::npos);
}

TEST(App, ReactiveModeWaitsBetweenFrames) {
    App app;
    std::vector<long> waits;
    app.set_waiter([&](std::chrono::milliseconds ms) { waits.push_back(static_cast<long>(ms.count())); });
    app.world().resource_mut<UpdateSettings>() = {UpdateMode::continuous(),
                                                  UpdateMode::reactive(std::chrono::milliseconds(250)), false};
    int frames = 0;
    app.add_systems(Schedule::Update, system("count", [&](World& w) {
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
    app.add_systems(Schedule::PostUpdate, system("read", [&log, reader = MessageReader<int>()](World& w) mutable {
        reader.read(w, [&](int m) { log.push_back("post " + std::to_string(m)); });
    }));
    app.add_systems(Schedule::PreUpdate, system("late reader", [&log, reader = MessageReader<int>(), frame = 0](World& w) mutable {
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
                        w.commands().spawn_scene(Scene().name("toolbar").child_of("no such panel"));
                    }));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_headless(app, 1));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "The scene “toolbar” was not spawned: no entity is named “no such panel”\n");
}

} // namespace
