/*
 * Checks how a triggered event travels: to the observers of its target, to the global ones, and
 * then up the parent links if its type bubbles. The tests share a three-level tree and record
 * calls in a list, so both the set of calls and their order are compared. Others change the world
 * or queue commands from inside an observer, where the outcome depends on what is already being
 * dispatched.
 */
#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

namespace {
using namespace engine;
using namespace ecs_test;

// The constant is what makes the event climb to the parents; Ping has none and stays at its
// target.
struct Click {
    static constexpr bool bubbles = true;
    int hits = 0;
};
struct Ping { // does not bubble
    int n = 0;
};

struct Hit {
    std::string who;
    Entity original, current;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// The world is declared first because the entities' initialisers spawn into it, and members are
// initialised in order of declaration.
struct Tree {
    World w;
    Entity root = w.spawn(Label{"root"});
    Entity mid = w.spawn(Label{"mid"});
    Entity leaf = w.spawn(Label{"leaf"});
    Tree() {
        w.set_parent(mid, root);
        w.set_parent(leaf, mid);
    }
};

TEST(Observers, BubbleUpWithOriginalAndCurrentTargetAndGlobalsOnceAtTheTarget) {
    Tree t;
    std::vector<Hit> hits;
    auto record = [&](std::string who) {
        // `who` is copied into the observer because record's parameter is gone by the time an
        // event arrives.
        return [&hits, who](World&, On<Click>& on) {
            ++on.event().hits;
            hits.push_back({who, on.original_target(), on.target()});
        };
    };
    t.w.observe<Click>(t.leaf, record("leaf"));
    t.w.observe<Click>(t.root, record("root"));
    t.w.add_observer<Click>(record("global"));
    Click out = t.w.trigger(t.leaf, Click{});
    // The middle entity has no observer, yet the event passes through it to the root. The global
    // observer runs between leaf and root, at the target, and not again higher up.
    EXPECT_EQ(hits, (std::vector<Hit>{{"leaf", t.leaf, t.leaf}, {"global", t.leaf, t.leaf}, {"root", t.leaf, t.root}}));
    EXPECT_EQ(out.hits, 3); // the caller gets the event as the observers left it

    // Triggered on an ancestor, the global observer sees it there, once.
    hits.clear();
    t.w.trigger(t.mid, Click{});
    EXPECT_EQ(hits, (std::vector<Hit>{{"global", t.mid, t.mid}, {"root", t.mid, t.root}}));
}

TEST(Observers, StopEndsTheBubblingAfterTheCurrentEntity) {
    Tree t;
    std::vector<std::string> hits;
    t.w.observe<Click>(t.mid, [&](World&, On<Click>& on) {
        hits.push_back("mid stops");
        on.stop();
    });
    // Still called after the stop, since it watches the same entity; only the root is cut off.
    t.w.observe<Click>(t.mid, [&](World&, On<Click>&) { hits.push_back("mid second"); });
    t.w.observe<Click>(t.root, [&](World&, On<Click>&) { hits.push_back("root"); });
    t.w.trigger(t.leaf, Click{});
    EXPECT_EQ(hits, (std::vector<std::string>{"mid stops", "mid second"}));
}

TEST(Observers, NonBubblingAndUntargetedEvents) {
    Tree t;
    std::vector<std::string> hits;
    t.w.observe<Ping>(t.root, [&](World&, On<Ping>&) { hits.push_back("root"); });
    t.w.observe<Ping>(t.leaf, [&](World&, On<Ping>&) { hits.push_back("leaf"); });
    // An event triggered without an entity has an empty target, which tells the two calls apart.
    t.w.add_observer<Ping>([&](World&, On<Ping>& on) { hits.push_back(on.target() ? "global at target" : "global"); });
    t.w.trigger(t.leaf, Ping{});
    t.w.trigger(Ping{});
    EXPECT_EQ(hits, (std::vector<std::string>{"leaf", "global at target", "global"}));
}

TEST(Observers, ObserversGoWithTheirEntityAndMayChangeTheWorldWhileRunning) {
    Tree t;
    int leaf_calls = 0, root_calls = 0;
    // Declared ahead of the observer that uses it: the lambda holds a reference, and the id is
    // filled in when observe returns, before any event is triggered.
    ObserverId once{};
    once = t.w.observe<Click>(t.leaf, [&](World& w, On<Click>&) {
        ++leaf_calls;
        w.remove_observer(once); // removing itself mid-dispatch
        // Adding observers while dispatching: they wait for the next event.
        w.observe<Click>(t.leaf, [&](World&, On<Click>&) { ++leaf_calls; });
    });
    t.w.observe<Click>(t.root, [&](World&, On<Click>&) { ++root_calls; });
    // The mid entity despawns itself (and the leaf with it); the event still reaches the root.
    t.w.observe<Click>(t.mid, [&](World& w, On<Click>& on) { w.despawn(on.target()); });
    t.w.trigger(t.leaf, Click{});
    // One call, not two: the observer added during the dispatch was not run for that event.
    EXPECT_EQ(leaf_calls, 1);
    EXPECT_EQ(root_calls, 1);
    EXPECT_FALSE(t.w.alive(t.leaf));

    // A new entity in the old slot does not inherit the dead one's observers.
    Entity reused = t.w.spawn();
    t.w.set_parent(reused, t.root);
    t.w.trigger(reused, Click{});
    // The new entity's click reaches the root, but the dead leaf's observers stay silent.
    EXPECT_EQ(leaf_calls, 1);
    EXPECT_EQ(root_calls, 2);
    EXPECT_FALSE(t.w.has<detail::EntityObservers>(reused));
}

TEST(Observers, CommandsQueuedByObserversKeepTheirOrder) {
    Tree t;
    std::vector<std::string> log;
    t.w.observe<Ping>(t.leaf, [&](World& w, On<Ping>& on) {
        log.push_back("observer " + std::to_string(on.event().n));
        // Copies the number, since the command runs after the observer has returned. Being queued
        // during the flush, it goes behind the commands already waiting, so both of these come
        // last.
        w.commands().add([&, n = on.event().n](World&) { log.push_back("queued by observer " + std::to_string(n)); });
    });
    Commands cmd = t.w.commands();
    cmd.trigger(t.leaf, Ping{1});
    cmd.add([&](World&) { log.push_back("second command"); });
    cmd.trigger(t.leaf, Ping{2});
    // Nothing has run before this: the three commands, triggers included, wait for the flush.
    t.w.flush();
    EXPECT_EQ(log, (std::vector<std::string>{"observer 1", "second command", "observer 2", "queued by observer 1",
                                             "queued by observer 2"}));
}

} // namespace
