/*
 * Exercises the World directly: entity handles, components, resources, hooks, queued commands,
 * messages, removal records and one-shot systems. Direct calls take effect at once, while anything
 * queued through commands() waits for flush(). Questions such as is_changed() or removed() are
 * answered relative to a tick, so tests open a SystemScope with an earlier tick to stand in for a
 * system that last ran then. That needs an advance_tick() between the remembered tick and the next
 * write, or the two could not be told apart.
 */
#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace engine;
using namespace ecs_test;

TEST(World, StaleHandlesNeverReachTheEntityThatReusesTheSlot) {
    World w;
    Entity a = w.spawn(Pos{1, 2});
    w.despawn(a);
    Entity b = w.spawn(Pos{3, 4});
    // A handle is an index plus a generation. The equal index matters here: without the reuse, the
    // checks on the old handle would prove little.
    ASSERT_EQ(a.index, b.index); // the slot is reused...
    EXPECT_NE(a, b);             // ...under a new generation
    EXPECT_FALSE(w.alive(a));
    EXPECT_EQ(w.get<Pos>(a), nullptr);
    // Through the stale handle, writes are refused with false and reads give null; neither touches
    // b.
    EXPECT_FALSE(w.insert(a, Vel{}));
    EXPECT_FALSE(w.remove<Pos>(a));
    w.despawn(a); // a no-op, b stays
    ASSERT_TRUE(w.alive(b));
    EXPECT_EQ(*w.get<Pos>(b), (Pos{3, 4}));
    EXPECT_EQ(w.entity_count(), 1u);
}

TEST(World, InsertReplaceRemoveTakeAndDespawn) {
    World w;
    Entity e = w.spawn(Pos{1, 1}, Label{"a"});
    EXPECT_TRUE(w.insert(e, Pos{2, 2})); // replace
    EXPECT_EQ(*w.get<Pos>(e), (Pos{2, 2}));
    // Moves the value out to the caller and removes the component, so has() is false afterwards.
    auto taken = w.take<Label>(e);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, "a");
    EXPECT_FALSE(w.has<Label>(e));
    EXPECT_TRUE(w.remove<Pos>(e));
    EXPECT_FALSE(w.remove<Pos>(e));
    EXPECT_TRUE(w.alive(e));
    // Losing its last component does not end an entity; only a despawn does.
    EXPECT_TRUE(w.component_types(e).empty());

    // Move-only components travel through inserts and commands.
    w.insert(e, std::make_unique<int>(5));
    // The queue has to hold the value until the flush and then move it into place, as a unique_ptr
    // cannot be copied.
    w.commands().entity(e).insert(std::make_unique<double>(1.5));
    w.flush();
    // The first star follows the pointer from get(), the second the unique_ptr that is the
    // component.
    EXPECT_EQ(**w.get<std::unique_ptr<int>>(e), 5);
    EXPECT_EQ(**w.get<std::unique_ptr<double>>(e), 1.5);
    w.despawn(e);
    EXPECT_FALSE(w.alive(e));
    EXPECT_EQ(w.entity_count(), 0u);
}

TEST(World, ReplacingMarksChangedButNotAddedAndEqualWritesMarkNothing) {
    World w;
    Entity e = w.spawn(Pos{1, 1});
    const Tick seen = w.advance_tick();
    // While this object lives, is_added() and is_changed() compare with the given tick. The spawn
    // came before it and so no longer counts as new.
    World::SystemScope after(w, seen);
    EXPECT_FALSE(w.is_added<Pos>(e));
    EXPECT_FALSE(w.is_changed<Pos>(e));

    w.advance_tick();
    EXPECT_FALSE(w.set(e, Pos{1, 1})); // equal: nothing marked
    EXPECT_FALSE(w.is_changed<Pos>(e));
    // Marks the component as changed but not as added, since it was there before.
    EXPECT_TRUE(w.set(e, Pos{2, 1}));
    EXPECT_TRUE(w.is_changed<Pos>(e));
    EXPECT_FALSE(w.is_added<Pos>(e));

    EXPECT_TRUE(w.set(e, Vel{1, 0})); // missing: inserted
    EXPECT_TRUE(w.is_added<Vel>(e));
}

TEST(World, RemovalsAreSeenOnceByASystemAndKeptForTwoFrames) {
    World w;
    // Has to come before the removals below; Vel gets no such call, so its removal is not
    // recorded.
    w.track_removals<Pos>();
    Entity a = w.spawn(Pos{}, Vel{}), b = w.spawn(Pos{}), c = w.spawn(Pos{});
    Entity parent = w.spawn(Pos{});
    // Makes c go down with its parent, to show that a removal by cascade is recorded as well.
    w.set_parent(c, parent);
    Tick seen = w.change_tick(); // what a system running now saw last; later writes are new
    w.advance_tick();
    w.remove<Pos>(a);
    w.take<Pos>(b);
    w.remove<Vel>(a);  // not tracked
    w.despawn(parent); // with its child c
    {
        World::SystemScope system(w, seen);
        // In the order of removal, with the despawned parent ahead of its child. All three ways of
        // losing a component count: remove, take and despawn.
        EXPECT_EQ(w.removed<Pos>(), (std::vector<Entity>{a, b, parent, c}));
    }
    // Taken after the removals and before the next advance, so the following scope treats them all
    // as seen.
    seen = w.change_tick();
    w.advance_tick();
    {
        World::SystemScope system(w, seen); // the same system's next run: nothing new
        EXPECT_TRUE(w.removed<Pos>().empty());
    }
    w.insert(a, Pos{});
    w.remove<Pos>(a); // gained and lost again: listed again
    w.update_messages();
    // Four from the first round plus the second loss of a. No scope is open here, so nothing is
    // filtered by tick.
    EXPECT_EQ(w.removed<Pos>().size(), 5u); // outside systems, every kept removal
    w.update_messages();
    EXPECT_TRUE(w.removed<Pos>().empty()); // two frames later they are gone

    // Asking starts the recording: a type never asked about is not recorded.
    w.remove<Vel>(b);
    Entity d = w.spawn(Vel{});
    w.remove<Vel>(d);
    // The removal from d came before this first question about Vel, so the list is empty. The same
    // call turns recording on, which is why e is listed below.
    EXPECT_TRUE(w.removed<Vel>().empty());
    Entity e = w.spawn(Vel{});
    w.despawn(e);
    EXPECT_EQ(w.removed<Vel>(), std::vector<Entity>{e});
}

TEST(World, ResourcesTrackAddedAndChangedAndCompareBeforeWrite) {
    World w;
    EXPECT_FALSE(w.has_resource<Label>());
    // The way to ask for a resource that may be absent: it gives null.
    EXPECT_EQ(w.try_resource<Label>(), nullptr);
    w.insert_resource(Label{"x"});
    const Tick seen = w.advance_tick();
    World::SystemScope after(w, seen);
    w.advance_tick();
    EXPECT_FALSE(w.resource_added<Label>());
    // Compares first and reports whether it wrote, so an equal value leaves the change tick alone.
    EXPECT_FALSE(w.set_resource(Label{"x"}));
    EXPECT_FALSE(w.resource_changed<Label>());
    EXPECT_EQ(w.resource<Label>().text, "x"); // reading marks nothing
    EXPECT_FALSE(w.resource_changed<Label>());
    EXPECT_TRUE(w.set_resource(Label{"y"}));
    EXPECT_TRUE(w.resource_changed<Label>());
    // Creates a default only where the resource is missing. Here "y" stays; after the removal
    // below, the same call makes an empty Label.
    EXPECT_EQ(w.init_resource<Label>().text, "y"); // kept
    EXPECT_TRUE(w.remove_resource<Label>());
    EXPECT_FALSE(w.has_resource<Label>());
    EXPECT_EQ(w.init_resource<Label>().text, "");
}

struct A {};
// The default of 7 tells a component filled in by a requirement from one given by hand, such as
// the B{1} below.
struct B {
    int n = 7;
};
struct C {
    std::string s = "c";
};

TEST(World, RequiredComponentsComeWithTheirDefaultsAlongAChain) {
    World w;
    // A brings B and B brings C, so spawning A alone must give all three. The third requirement
    // leads from C back to A.
    w.require<A, B>();
    w.require<B, C>();
    w.require<C, A>(); // a loop in the requirements must not recurse forever

    Entity e = w.spawn(A{});
    ASSERT_TRUE(w.has<B>(e));
    ASSERT_TRUE(w.has<C>(e));
    EXPECT_EQ(w.get<B>(e)->n, 7);
    EXPECT_EQ(w.get<C>(e)->s, "c");

    // What is already there is kept.
    Entity f = w.spawn(B{1});
    // Inserting A asks for B, but the 1 already there must not be overwritten by the default of 7.
    w.insert(f, A{});
    EXPECT_EQ(w.get<B>(f)->n, 1);

    // A given value instead of the default.
    w.require<Pos, Vel>(Vel{3, 3});
    Entity g = w.spawn(Pos{});
    EXPECT_EQ(*w.get<Vel>(g), (Vel{3, 3}));
}

TEST(World, HooksSeeTheComponentInPlace) {
    World w;
    std::vector<std::string> log;
    // The hooks dereference get() without a check, so each depends on the component being in place
    // while it runs.
    w.on_add<Label>([&](World& w, Entity e) { log.push_back("add " + w.get<Label>(e)->text); });
    w.on_replace<Label>([&](World& w, Entity e) { log.push_back("replace " + w.get<Label>(e)->text); });
    w.on_insert<Label>([&](World& w, Entity e) { log.push_back("insert " + w.get<Label>(e)->text); });
    w.on_remove<Label>([&](World& w, Entity e) { log.push_back("remove " + w.get<Label>(e)->text); });
    Entity e = w.spawn(Label{"a"});
    w.insert(e, Label{"b"});
    w.despawn(e);
    // A first insert runs add and then insert. A second one runs replace while the old value "a"
    // is still readable, then insert with "b", and no add. The despawn runs remove before "b" is
    // gone.
    EXPECT_EQ(log, (std::vector<std::string>{"add a", "insert a", "replace a", "insert b", "remove b"}));
    log.clear();
    Entity f = w.spawn(Label{"c"});
    w.remove<Label>(f);
    w.insert(f, Label{"d"});
    // The remove hook runs before the value is moved out, so it still reads "d" and the caller
    // gets it too.
    EXPECT_EQ(w.take<Label>(f)->text, "d");
    EXPECT_EQ(log, (std::vector<std::string>{"add c", "insert c", "remove c", "add d", "insert d", "remove d"}));
}

TEST(World, CommandsApplyInQueueOrderIncludingThoseQueuedWhileApplying) {
    World w;
    std::vector<int> log;
    Commands cmd = w.commands();
    // Queues the components but reserves the entity at once, so later commands can refer to it by
    // id.
    EntityCommands e = cmd.spawn(Pos{});
    cmd.add([&](World& w) {
        log.push_back(1);
        w.commands().add([&](World&) { log.push_back(3); }); // goes to the back of the queue
    });
    // Queued before the flush, so it stands ahead of the command that the first one adds while
    // running; hence 1, 2, 3.
    cmd.add([&](World&) { log.push_back(2); });
    e.insert(Label{"late"});
    // Queued after the insert, so the Label is applied to a living entity that is then despawned.
    e.despawn();
    EXPECT_TRUE(w.alive(e.id()));     // reserved at once...
    EXPECT_FALSE(w.has<Pos>(e.id())); // ...but nothing applied before the flush
    w.flush();
    // One flush goes on until the queue is empty, including what was added on the way.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(w.alive(e.id()));
    EXPECT_EQ(w.pending_commands(), 0u);
}

TEST(World, EveryKindOfCommandWaitsForTheFlush) {
    World w;
    Entity keep = w.spawn(Pos{}, Vel{});
    Entity doomed = w.spawn(Pos{});
    Entity parent = w.spawn();
    int pings = 0;
    // Sums the events, so the total shows that both arrived. It is not tied to an entity, yet it
    // also gets the one triggered on keep: 3 + 4 = 7.
    w.add_observer<int>([&](World&, On<int>& on) { pings += on.event(); });
    Commands cmd = w.commands();
    // The id can be used right away, though the components and the parent link wait for the flush.
    Entity made = cmd.spawn(Label{"made"}, Pos{5, 5}).set_parent(parent).id();
    cmd.entity(keep).remove<Vel>().insert(Label{"kept"});
    cmd.despawn(doomed);
    cmd.trigger(3);
    cmd.trigger(keep, 4);
    cmd.insert_resource(Label{"res"});
    cmd.send(Frozen{});
    // Nothing has happened yet.
    EXPECT_TRUE(w.has<Vel>(keep));
    EXPECT_TRUE(w.alive(doomed));
    EXPECT_FALSE(w.has<Label>(made));
    EXPECT_EQ(pings, 0);
    EXPECT_FALSE(w.has_resource<Label>());
    w.flush();
    EXPECT_FALSE(w.has<Vel>(keep));
    EXPECT_EQ(w.get<Label>(keep)->text, "kept");
    EXPECT_FALSE(w.alive(doomed));
    EXPECT_EQ(*w.get<Pos>(made), (Pos{5, 5}));
    EXPECT_EQ(w.parent(made), parent);
    EXPECT_EQ(pings, 7);
    EXPECT_EQ(w.resource<Label>().text, "res");
    EXPECT_EQ(w.messages<Frozen>().size(), 1u);
    // The same Commands object can be used again after a flush.
    cmd.remove_resource<Label>();
    w.flush();
    EXPECT_FALSE(w.has_resource<Label>());
}

TEST(World, MessagesLiveTwoUpdatesAndEachReaderHasItsOwnCursor) {
    World w;
    // Each reader remembers how far it has read, so reading through one takes nothing away from
    // the other.
    MessageReader<int> early, late;
    w.send(1);
    w.send(2);
    EXPECT_EQ(early.read(w), (std::vector<int>{1, 2}));
    EXPECT_TRUE(early.read(w).empty()); // never twice
    w.update_messages();
    w.send(3);
    EXPECT_EQ(early.read(w), (std::vector<int>{3}));
    // Only one update has passed since 1 and 2 were sent, so a reader that has not read before
    // still gets them.
    EXPECT_EQ(late.read(w), (std::vector<int>{1, 2, 3})); // still buffered
    w.update_messages();
    w.update_messages();
    w.send(4);
    MessageReader<int> fresh;
    // A new reader starts at the oldest message still kept. The two updates dropped 1 to 3, which
    // leaves 4.
    EXPECT_EQ(fresh.read(w), (std::vector<int>{4}));
}

TEST(World, OneShotSystemsRunByIdWithTheirOwnChangeTicks) {
    World w;
    Entity e = w.spawn(Pos{});
    int seen_changed = 0;
    // The system keeps its own last-run tick between calls: the spawn is new to its first run,
    // nothing to the second, and the get_mut() below to the third.
    SystemId id = w.register_system(
        [&](World& w) {
            if (w.is_changed<Pos>(e)) ++seen_changed;
            w.commands().entity(e).insert(Label{"ran"});
        },
        "probe");
    ASSERT_TRUE(w.run_system(id));
    EXPECT_EQ(w.get<Label>(e)->text, "ran"); // its commands are applied after it
    ASSERT_TRUE(w.run_system(id));
    EXPECT_EQ(seen_changed, 1); // the second run saw nothing new
    w.get_mut<Pos>(e);
    ASSERT_TRUE(w.run_system(id));
    EXPECT_EQ(seen_changed, 2);

    auto missing = w.run_system(SystemId{99});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "there is no system with the id 99");
    EXPECT_TRUE(w.unregister_system(id));
    EXPECT_FALSE(w.run_system(id));

    // A system that runs itself gets an error instead of recursing.
    SystemId self{};
    std::string inner;
    self = w.register_system([&](World& w) { inner = w.run_system(self).error(); }, "again");
    // The outer run still succeeds: the refusal is returned to the inner call alone.
    ASSERT_TRUE(w.run_system(self));
    EXPECT_EQ(inner, "the system “again” is already running");
}

} // namespace
