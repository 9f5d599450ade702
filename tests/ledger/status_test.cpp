// What an agent is doing: the decision table of runner presence and turns.
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace {

using namespace ledger_test;
using ledger::Ledger;
using ledger::Status;
using wire::TaskState;

const char* const now_text = "2026-03-02T12:00:00Z";

enum class Box { Here, NeverSeen, LeftThreeHoursAgo, Unlisted, NoRunner };

struct Case {
    const char* what;
    Box box;
    std::vector<wire::Task> turns;
    std::optional<Status> want;
};

wire::Task running(wire::Task t) {
    t.state = TaskState::Running;
    return t;
}

wire::Task stopping(wire::Task t) {
    t.state = TaskState::Running;
    t.stop_seq = 30;
    return t;
}

TEST(LedgerStatus, TheDecisionTable) {
    const wire::Task kit_8 = task(T1, G, K, A, 8);
    const wire::Task lee_5 = task(T2, G, L, A, 5);
    const wire::Task elsewhere_9 = task(T3, D, K, A, 9);
    const wire::Task stranger_7 = task(id(23), G, id(99), A, 7);
    const wire::Task not_ours = task(id(24), G, K, B, 1);
    const Case cases[] = {
        {"no runner, no turns", Box::NoRunner, {}, Status{"its runner is not listed", "away", 4}},
        {"a runner the ledger does not list", Box::Unlisted, {not_ours}, Status{"its runner is not listed", "away", 4}},
        {"here, no turns", Box::Here, {not_ours}, Status{"runner box is here", "ready", 3}},
        {"never connected, no turns", Box::NeverSeen, {}, Status{"runner box has never connected", "away", 4}},
        {"working, two more waiting",
         Box::Here,
         {lee_5, running(kit_8), elsewhere_9},
         Status{"answering @kit, 2 more waiting", "working", 0}},
        {"stopping",
         Box::Here,
         {lee_5, stopping(kit_8), elsewhere_9},
         Status{"answering @kit, asked to stop, 2 more waiting", "stopping", 0}},
        {"working alone", Box::Here, {running(kit_8)}, Status{"answering @kit", "working", 0}},
        {"cut off counts no others",
         Box::NeverSeen,
         {lee_5, running(kit_8), elsewhere_9},
         Status{"was answering @kit when runner box has never connected", "cut off", 2}},
        {"cut off while stopping",
         Box::LeftThreeHoursAgo,
         {stopping(kit_8)},
         Status{"was answering @kit when runner box left 3 hours ago", "cut off", 2}},
        {"queued", Box::Here, {kit_8}, Status{"@kit is waiting, runner box is here", "queued", 1}},
        {"queued, first by opening number",
         Box::Here,
         {kit_8, lee_5, elsewhere_9},
         Status{"@lee is waiting, runner box is here, 2 more waiting", "queued", 1}},
        {"waiting for the runner",
         Box::LeftThreeHoursAgo,
         {kit_8},
         Status{"@kit is waiting, runner box left 3 hours ago", "waiting for runner", 2}},
        {"waiting, runner not listed",
         Box::NoRunner,
         {kit_8, lee_5},
         Status{"@lee is waiting, its runner is not listed, 1 more waiting", "waiting for runner", 2}},
        {"two running: the earlier is described",
         Box::Here,
         {running(kit_8), running(lee_5)},
         Status{"answering @lee, 1 more waiting", "working", 0}},
        {"an unknown waiter is someone", Box::Here, {running(stranger_7)}, Status{"answering someone", "working", 0}},
        {"a turn in another conversation counts the same",
         Box::Here,
         {elsewhere_9},
         Status{"@kit is waiting, runner box is here", "queued", 1}},
        {"equal opening numbers: the smaller id first",
         Box::Here,
         {task(id(26), G, L, A, 4), task(id(25), G, K, A, 4)},
         Status{"@kit is waiting, runner box is here, 1 more waiting", "queued", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l = filled();
        l.actors.emplace(L, person(L, "lee", "Lee"));
        wire::Actor ada = l.actors.at(A);
        auto& box = l.runners.at(R);
        switch (c.box) {
        case Box::Here: break;
        case Box::NeverSeen: box.here = false; break;
        case Box::LeftThreeHoursAgo:
            box.here = false;
            box.last_seen_at = at("2026-03-02T09:00:00Z");
            break;
        case Box::Unlisted: ada.runner = R2; break;
        case Box::NoRunner: ada.runner.reset(); break;
        }
        l.tasks.clear();
        for (const auto& t : c.turns) l.tasks.emplace(t.id, t);
        EXPECT_EQ(l.status(ada, at(now_text)), c.want);
    }
}

TEST(LedgerStatus, APersonHasNone) {
    Ledger l = filled();
    l.tasks.emplace(T2, task(T2, G, P, K, 3));
    EXPECT_EQ(l.status(l.actors.at(K), at(now_text)), std::nullopt);
}

TEST(LedgerStatus, WhenTheRunnerWasLastSeen) {
    struct Seen {
        const char* last_seen;
        const char* detail;
    };
    const Seen cases[] = {
        {"2026-03-02T11:59:50Z", "runner box left now"},
        {"2026-03-02T11:59:15Z", "runner box left 45 seconds ago"},
        {"2026-03-02T11:58:20Z", "runner box left 2 minutes ago"},
        {"2026-03-02T10:30:00Z", "runner box left an hour ago"},
        {"2026-02-28T12:00:00Z", "runner box left 2 days ago"},
        {"2026-03-02T12:01:00Z", "runner box left in a minute"},
        {"2026-03-02T11:59:49.5Z", "runner box left now"}, // 10.5 seconds: the fraction is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last_seen);
        Ledger l = filled();
        l.tasks.clear();
        auto& box = l.runners.at(R);
        box.here = false;
        box.last_seen_at = at(c.last_seen);
        EXPECT_EQ(l.status(l.actors.at(A), at(now_text)), (Status{c.detail, "away", 4}));
    }
}

} // namespace
