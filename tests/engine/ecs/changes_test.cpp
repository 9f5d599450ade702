// Change detection through every write path, after a run that saw nothing: filters on "changed"
// and "added" answer for a whole pool at once when nothing in it moved, and must never miss a
// write that came later.
#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
using namespace engine;
using namespace ecs_test;

// A parent `p` with children `a` and `b` (positions), and `loose`, a position with no parent.
struct Rig {
    World w;
    Entity p, a, b, loose;
    // Registered once and run again and again, so that "since it last ran" has a meaning; its
    // findings come out through `seen`.
    SystemId probe;
    std::string seen;

    // The probe captures `this`, so a Rig has to stay where it was built: a copied or moved one
    // would still write to the old object.
    Rig() {
        p = w.spawn(Label{"p"});
        a = w.spawn(Pos{1, 0});
        b = w.spawn(Pos{2, 0});
        loose = w.spawn(Pos{3, 0});
        w.set_parent(a, p);
        w.set_parent(b, p);
        probe = w.register_system([this](World& w) { seen = look(w); }, "probe");
    }
    std::string name(Entity e) const { return e == p ? "p" : e == a ? "a" : e == b ? "b" : e == loose ? "loose" : "?"; }
    std::string names(const std::vector<Entity>& list) const {
        std::string out;
        for (Entity e : list) out += " " + name(e);
        return out;
    }
    // What a system sees as new since it last ran.
    std::string look(World& w) const {
        // The queries take const components because a mutable parameter counts as a write, and
        // looking would then report itself as a change.
        return "changed:" + names(w.query<const Pos>().changed<Pos>().entities()) +
               " added:" + names(w.query<const Pos>().added<Pos>().entities()) + " removed:" + names(w.removed<Pos>()) +
               " children:" + names(w.query<const Children>().changed<Children>().entities()) +
               " moved:" + names(w.query<const ChildOf>().changed<ChildOf>().entities());
    }
    // Also moves the probe's last run forward, so calling it twice in a row with no write between
    // gives kNothing the second time.
    std::string run() {
        EXPECT_TRUE(w.run_system(probe));
        return seen;
    }
};

// What look() gives when its five lists are empty.
const std::string kNothing = "changed: added: removed: children: moved:";

TEST(Changes, EveryWritePathIsSeenAfterARunThatSawNothing) {
    const struct {
        const char* what;
        std::function<void(Rig&)> write;
        std::string seen;
    } cases[] = {
        {"insert over a component",
         [](Rig& r) {
             // Replaces a value that is there already, so it counts as changed and not as added.
             r.w.insert(r.a, Pos{9, 0});
         },
         "changed: a added: removed: children: moved:"},
        {"insert of a new one", [](Rig& r) { r.w.insert(r.p, Pos{}); },
         "changed: p added: p removed: children: moved:"},
        {"get_mut", [](Rig& r) { r.w.get_mut<Pos>(r.b); }, "changed: b added: removed: children: moved:"},
        {"mark_changed", [](Rig& r) { r.w.mark_changed<Pos>(r.a); }, "changed: a added: removed: children: moved:"},
        {"set to a new value",
         [](Rig& r) {
             // Differs from the {1, 0} given at spawn, so the comparison inside set lets the write
             // through.
             r.w.set(r.a, Pos{5, 0});
         },
         "changed: a added: removed: children: moved:"},
        {"set to the same value",
         [](Rig& r) {
             // Equal to what `a` already holds: set leaves the component unmarked.
             r.w.set(r.a, Pos{1, 0});
         },
         kNothing},
        {"Mut set to a new value",
         [](Rig& r) {
             // Calls set on all three positions, but only b gets a different x, 7 in place of 2.
             // Reading through m->x marks nothing.
             r.w.query<Mut<Pos>>().each([&](Entity e, Mut<Pos> m) { m.set(Pos{e == r.b ? 7.0f : m->x, 0}); });
         },
         "changed: b added: removed: children: moved:"},
        {"Mut set to the same value", [](Rig& r) { r.w.query<Mut<Pos>>().each([](Mut<Pos> m) { m.set(*m); }); },
         kNothing},
        {"a mutable query parameter", [](Rig& r) { r.w.query<Pos>().each([](Pos&) {}); },
         "changed: a b loose added: removed: children: moved:"},
        {"a mutable optional parameter", [](Rig& r) { r.w.query<Opt<Pos>>().each([](Pos*) {}); },
         "changed: a b loose added: removed: children: moved:"},
        {"one entity through a mutable query", [](Rig& r) { r.w.query<Pos>().get(r.b, [](Pos&) {}); },
         "changed: b added: removed: children: moved:"},
        {"remove", [](Rig& r) { r.w.remove<Pos>(r.loose); }, "changed: added: removed: loose children: moved:"},
        {"take", [](Rig& r) { r.w.take<Pos>(r.a); }, "changed: added: removed: a children: moved:"},
        {"despawn a child", [](Rig& r) { r.w.despawn(r.a); }, "changed: added: removed: a children: p moved:"},
        {"despawn the parent", [](Rig& r) { r.w.despawn(r.p); }, "changed: added: removed: a b children: moved:"},
        {"set_parent", [](Rig& r) { r.w.set_parent(r.loose, r.p); },
         "changed: added: removed: children: p moved: loose"},
        {"re-order children", [](Rig& r) { r.w.insert_child(r.p, 0, r.b); },
         "changed: added: removed: children: p moved:"},
        {"replace_children",
         [](Rig& r) {
             // The same two children in the other order: p's list changes, while the links from a
             // and b to p stay as they were and are not reported as moved.
             r.w.replace_children(r.p, {r.b, r.a});
         },
         "changed: added: removed: children: p moved:"},
        {"remove_parent", [](Rig& r) { r.w.remove_parent(r.b); }, "changed: added: removed: children: p moved:"},
        {"a deferred insert",
         [](Rig& r) {
             r.w.commands().entity(r.loose).insert(Pos{4, 0});
             // The insert is only queued until this point; without the flush the probe would run
             // before the write.
             r.w.flush();
         },
         "changed: loose added: removed: children: moved:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world, so no write leaks into the next one.
        Rig r;
        // The probe has never run, so everything spawned and linked in the constructor is new to
        // it.
        EXPECT_EQ(r.run(), "changed: a b loose added: a b loose removed: children: p moved: a b");
        // The quiet run that matters: from here on the pools may be answered for as a whole, and
        // the write that follows has to undo that.
        EXPECT_EQ(r.run(), kNothing);
        c.write(r);
        EXPECT_EQ(r.run(), c.seen);
        // A write is reported by one run and not repeated by the next.
        EXPECT_EQ(r.run(), kNothing);
    }
}

// A query's callback may move the clock (a one-shot system, a flush) and another write may land
// meanwhile: a write through the query afterwards must not hide it.
TEST(Changes, AWriteThroughAQueryNeverHidesALaterOne) {
    World w;
    const Entity a = w.spawn(Pos{1, 0}), b = w.spawn(Pos{2, 0});
    // Taken after both spawns, so they do not count as later than it.
    const Tick begun = w.change_tick();
    w.query<Mut<Pos>>().each([&](Entity e, Mut<Pos> m) {
        // Only the visit to `a` acts; b is written from inside that visit, not through the query.
        if (e != a) return;
        w.advance_tick();
        w.get_mut<Pos>(b); // later than the query's own tick
        // Marks `a` with the query's own, older tick after b has been marked with a newer one. If
        // this set the pool's latest change back to the older tick, the pool would look unchanged
        // and b would be missed.
        m.write();
    });
    // Makes the query below look as a system would that last ran at `begun`. Only b was written
    // after that tick.
    World::SystemScope system(w, begun);
    EXPECT_EQ(w.query<const Pos>().changed<Pos>().entities(), std::vector<Entity>{b});
}

} // namespace
