/*
 * Runs systems through a SystemSchedule and checks their order, the errors found while building,
 * when queued commands take effect, change detection and run conditions. A schedule collects
 * systems and set configurations, build() works out an order, and run() builds as needed and calls
 * the systems on a World. The systems here mostly append to a log captured by reference, and the
 * tests compare that log with the expected sequence. Change detection is relative to the last run
 * of the system or condition that asks, so several tests run the same schedule repeatedly.
 */
#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

namespace {
using namespace engine;
using namespace ecs_test;

using Names = std::vector<std::string>;

// For tests where only the name and the constraints count.
SystemConfig noop(std::string name) {
    return system(std::move(name), [](World&) {});
}

TEST(Schedule, OrderFollowsConstraintsAndOtherwiseTheOrderOfAdding) {
    SystemSchedule s("Update");
    // Added first but runs last, since a constraint on a set waits for every member, here layout
    // and paint. Between free and input nothing is constrained, so free goes first because it was
    // added first. The set's own constraint makes both members wait for free.
    s.add(noop("late").after("ui"));
    s.add(noop("free"));
    s.add(noop("layout").in_set("ui"));
    s.add(noop("paint").in_set("ui").after("layout"));
    s.add(noop("input").before("ui"));
    s.configure(system_set("ui").after("free"));
    // Building needs no World: it only settles the order and reports errors.
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.order(), (Names{"free", "input", "layout", "paint", "late"}));
    // The same input gives the same order every time.
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.order(), (Names{"free", "input", "layout", "paint", "late"}));
}

// A cycle, or an ordering label that names no system or set of the schedule (a misspelt name would
// otherwise lose its order unnoticed), is an error before anything runs.
TEST(Schedule, CyclesAndLabelsThatNameNothingAreErrorsBeforeAnythingRuns) {
    struct Case {
        const char* what;
        std::function<void(SystemSchedule&)> setup;
        std::string error; // empty: builds and runs
    };
    // In the cycle messages an arrow points from a system to one that must run after it, and the
    // path ends with the system it began with.
    const std::vector<Case> cases = {
        {"two systems",
         [](SystemSchedule& s) {
             s.add(noop("a").after("b"));
             s.add(noop("b").after("a"));
         },
         "the systems of Update are ordered in a cycle: a → b → a"},
        {"through a set",
         [](SystemSchedule& s) {
             s.add(noop("x").in_set("group"));
             // Being in the group puts y before z, while its own constraint puts it after z. The
             // other member, x, only has to precede z, so it stays out of the reported cycle.
             s.add(noop("y").in_set("group").after("z"));
             s.add(noop("z").after("x"));
             s.configure(system_set("group").before("z"));
         },
         "the systems of Update are ordered in a cycle: y → z → y"},
        {"chain against a constraint",
         [](SystemSchedule& s) {
             // Takes no part in the cycle and must not appear in the message.
             s.add(noop("first"));
             // The chain already puts three after one, so the extra constraint closes the loop.
             s.add(chain({noop("one"), noop("two"), noop("three").before("one")}));
         },
         "the systems of Update are ordered in a cycle: one → two → three → one"},
        {"a system after itself", [](SystemSchedule& s) { s.add(noop("self").after("self")); },
         "the systems of Update are ordered in a cycle: self → self"},
        {"a system after a misspelt one",
         [](SystemSchedule& s) {
             s.add(noop("layout"));
             s.add(noop("paint").after("layuot"));
         },
         R"(the systems of Update: paint is ordered after "layuot", which names no system or set of it)"},
        {"a chain before nothing",
         [](SystemSchedule& s) {
             // The error names two, as a before() on a whole chain applies to its last link.
             s.add(chain({noop("one"), noop("two")}).before("three"));
         },
         R"(the systems of Update: two is ordered before "three", which names no system or set of it)"},
        {"a set after nothing",
         [](SystemSchedule& s) {
             s.add(noop("x").in_set("group"));
             // The message speaks of the set itself and not of its member x, because the label was
             // given to the set.
             s.configure(system_set("group").after("input"));
         },
         R"(the systems of Update: the set group is ordered after "input", which names no system or set of it)"},
        {"a set known only from its members",
         [](SystemSchedule& s) {
             // No configure() call is needed: membership alone makes the label known.
             s.add(noop("x").in_set("group"));
             s.add(noop("y").after("group"));
         },
         ""},
        {"a configured set without members",
         [](SystemSchedule& s) {
             // The other way round: configuring a set makes its label known, even though y then
             // has nothing to be ordered against.
             s.configure(system_set("empty"));
             s.add(noop("y").before("empty"));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new schedule and world for each case, so that labels of one case cannot satisfy
        // another.
        SystemSchedule s("Update");
        c.setup(s);
        World w;
        bool ran = false;
        // Has no constraints, so nothing would hold it back if the schedule ran in spite of an
        // error.
        s.add(system("witness", [&](World&) { ran = true; }));
        auto built = s.run(w);
        // Success becomes an empty string, which matches the empty error of the cases that should
        // build.
        EXPECT_EQ(built ? std::string() : built.error(), c.error);
        EXPECT_EQ(ran, c.error.empty());
    }
}

TEST(Schedule, ChainedSystemsSeeThePreviousLinksCommands) {
    World w;
    SystemSchedule s("Update");
    std::vector<std::string> log;
    Entity spawned;
    // The chain does more than order its links: the commands of one are applied before the next
    // starts. The id is known as soon as the spawn is queued, but the Label is there only after
    // that flush.
    s.add(chain({
        system("spawn", [&](World& w) { spawned = w.commands().spawn(Label{"new"}).id(); }),
        system("see",
               [&](World& w) {
                   log.push_back(w.has<Label>(spawned) ? "spawned is there" : "spawned is missing");
                   w.commands().entity(spawned).insert(Pos{1, 2});
               }),
        system("see again", [&](World& w) { log.push_back(w.has<Pos>(spawned) ? "pos is there" : "pos is missing"); }),
    }));
    // Unordered systems do not flush in between: their commands wait for the end of the schedule.
    Entity loose;
    // Both run in the order of adding, so "loose see" does come after the spawn was queued and
    // still finds no Label.
    s.add(system("loose spawn", [&](World& w) { loose = w.commands().spawn(Label{"loose"}).id(); }));
    s.add(system("loose see", [&](World& w) { log.push_back(w.has<Label>(loose) ? "loose there" : "loose waits"); }));
    ASSERT_TRUE(s.run(w));
    EXPECT_EQ(log, (Names{"spawned is there", "pos is there", "loose waits"}));
    EXPECT_TRUE(w.has<Label>(loose)); // flushed at the end
}

// Change detection between two systems, and by one system across frames.
TEST(Schedule, ChangeDetectionAcrossTwoSystemsAndAcrossFrames) {
    World w;
    Entity e = w.spawn(Pos{});
    w.insert_resource(Label{"start"});
    // The systems capture this variable by reference and it is also the loop counter below, so
    // each run reads its own frame number.
    int frame = 0;
    std::vector<std::string> log;
    SystemSchedule s("Update");
    // The chain fixes the order, so the reader meets the writer's changes in the same frame.
    s.add(chain({
        system("writer",
               [&](World& w) {
                   // The writer never sees its own writes as new (checked before writing).
                   if (!w.query<const Pos>().changed<Pos>().empty())
                       log.push_back(std::to_string(frame) + " writer saw pos");
                   // Mutable access is what marks the component, whether or not a new value is
                   // stored; further down a bare get_mut() is enough.
                   if (frame == 1) w.get_mut<Pos>(e)->x = 1;
                   if (frame == 2) w.set(e, Pos{1, 0}); // same value: not a change
                   if (frame == 3) w.set_resource(Label{"three"});
                   if (frame == 4) w.set_resource(Label{"three"}); // same value
               }),
        system("reader",
               [&](World& w) {
                   w.query<const Pos>().changed<Pos>().each(
                       [&](const Pos&) { log.push_back(std::to_string(frame) + " pos"); });
                   w.query<const Pos>().added<Pos>().each(
                       [&](const Pos&) { log.push_back(std::to_string(frame) + " added"); });
                   // Resources follow the same rule as components: changed means since this
                   // system's previous run.
                   if (w.resource_changed<Label>()) log.push_back(std::to_string(frame) + " label");
               }),
    }));
    for (frame = 0; frame < 5; ++frame) ASSERT_TRUE(s.run(w));
    // Frame 0: everything is new to a system that never ran.
    EXPECT_EQ(log, (Names{"0 writer saw pos", "0 pos", "0 added", "0 label", "1 pos", "3 label"}));

    // A write between runs (outside any system) is seen once, in the next frame.
    log.clear();
    w.get_mut<Pos>(e);
    // The loop left frame at 5, and it stays 5 for both runs. If the second run saw the write
    // again, the two entries would appear twice. There is no "added" entry, as access does not
    // add.
    ASSERT_TRUE(s.run(w));
    ASSERT_TRUE(s.run(w));
    EXPECT_EQ(log, (Names{"5 writer saw pos", "5 pos"}));
}

// The clock is 32 bits: change detection must hold across its wrap and after long quiet spells.
TEST(Schedule, ChangeDetectionSurvivesTheClockWrappingAndLongSessions) {
    World w;
    Entity old_one = w.spawn(Pos{});
    Entity e = w.spawn(Pos{});
    int frame = 0;
    std::vector<std::string> log;
    SystemSchedule s("Update");
    s.add(chain({
        system("writer",
               [&](World& w) {
                   // Writes on odd frames only, so the even ones show whether something old is
                   // wrongly taken for new.
                   if (frame % 2 == 1) w.get_mut<Pos>(e)->x += 1;
               }),
        system("reader",
               [&](World& w) {
                   w.query<const Pos>().changed<Pos>().each(
                       [&](Entity x, const Pos&) { log.push_back(std::to_string(frame) + (x == e ? " e" : " old")); });
               }),
    }));
    ASSERT_TRUE(s.run(w));
    // Both entities are new to a reader that has not run yet, and they come in spawn order.
    EXPECT_EQ(log, (Names{"0 old", "0 e"}));
    log.clear();
    // Close to the wrap, then across it, frame by frame.
    w.skip_ticks(0xFFFFFFFFull - w.change_tick() - 3);
    for (frame = 1; frame < 7; ++frame) ASSERT_TRUE(s.run(w));
    EXPECT_LT(w.change_tick(), 100u); // it did wrap
    EXPECT_EQ(log, (Names{"1 e", "3 e", "5 e"}));
    // Billions of ticks later the untouched component is still not new, a touched one is.
    log.clear();
    // More than two full turns of a 32-bit clock, so comparing bare tick values could make an old
    // change look recent.
    w.skip_ticks(10'000'000'000ull);
    frame = 8; // nothing written
    ASSERT_TRUE(s.run(w));
    // Also even, so the writer does nothing and the only change is the one made here from outside.
    frame = 10;
    w.get_mut<Pos>(old_one);
    ASSERT_TRUE(s.run(w));
    EXPECT_EQ(log, (Names{"10 old"}));
}

TEST(Schedule, RunConditionsOnSystemsAndSets) {
    World w;
    w.insert_resource(Label{"off"});
    std::vector<std::string> log;
    SystemSchedule s("Update");
    // Reads the resource directly, so the Label has to be inserted before the first run.
    auto on = [](World& w) { return w.resource<Label>().text == "on"; };
    s.configure(system_set("gated").run_if(on));
    s.add(system("a", [&](World&) { log.push_back("a"); }).in_set("gated"));
    s.add(system("b", [&](World&) { log.push_back("b"); }).in_set("gated"));
    int set_checks = 0;
    // Holds every time; its purpose is to count how often the set's condition is evaluated.
    s.configure(system_set("counted").run_if([&](World&) { return ++set_checks > 0; }));
    s.add(system("c", [&](World&) { log.push_back("c"); }).in_set("counted"));
    s.add(system("d", [&](World&) { log.push_back("d"); }).in_set("counted"));
    // "changed" inside a condition means since that condition last looked.
    s.add(system("on change", [&](World&) { log.push_back("changed"); }).run_if([](World& w) {
        return w.resource_changed<Label>();
    }));
    ASSERT_TRUE(s.run(w));
    // The gate is off, so a and b are skipped. The Label counts as changed because that condition
    // has not looked before.
    EXPECT_EQ(log, (Names{"c", "d", "changed"}));
    EXPECT_EQ(set_checks, 1); // once per run, not per member
    log.clear();
    w.set_resource(Label{"on"});
    ASSERT_TRUE(s.run(w));
    ASSERT_TRUE(s.run(w));
    // The second run has the gate open and sees the new Label. In the third the Label is unchanged
    // since the condition last looked, so only "changed" drops out.
    EXPECT_EQ(log, (Names{"a", "b", "c", "d", "changed", "a", "b", "c", "d"}));
}

TEST(Schedule, ReadyMadeConditions) {
    World w;
    std::vector<std::string> log;
    SystemSchedule s;
    s.add(system("exists", [&](World&) { log.push_back("exists"); }).run_if(resource_exists<Label>()));
    s.add(system("changed", [&](World&) { log.push_back("changed"); }).run_if(resource_changed<Label>()));
    s.add(system("message", [&](World&) { log.push_back("message"); }).run_if(on_message<int>()));
    // With neither the resource nor a message present, the conditions must answer no instead of
    // failing.
    ASSERT_TRUE(s.run(w));
    EXPECT_TRUE(log.empty());
    w.insert_resource(Label{});
    w.send(1);
    ASSERT_TRUE(s.run(w));
    ASSERT_TRUE(s.run(w));
    // In the last run the Label still exists, but its change and the message were already noticed
    // the run before.
    EXPECT_EQ(log, (Names{"exists", "changed", "message", "exists"}));
}

TEST(Schedule, SystemsKeepTheirLocals) {
    World w;
    std::vector<int> seen;
    SystemSchedule s;
    // The counter lives inside the lambda, which is mutable for that reason. The schedule must
    // keep calling the same object: a new copy for each run would give 1, 1, 1.
    s.add(system("count", [n = 0, &seen](World&) mutable { seen.push_back(++n); }));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.run(w));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

} // namespace
