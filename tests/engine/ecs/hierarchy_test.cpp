#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

namespace {
using namespace engine;
using namespace ecs_test;

using List = std::vector<Entity>;
List kids(const World& w, Entity e) { return List(w.children(e).begin(), w.children(e).end()); }

TEST(Hierarchy, ParentLinkAndChildListStayInStep) {
    World w;
    Entity p = w.spawn(), q = w.spawn();
    Entity a = w.spawn(), b = w.spawn(), c = w.spawn();
    ASSERT_TRUE(w.set_parent(a, p));
    ASSERT_TRUE(w.set_parent(b, p));
    ASSERT_TRUE(w.set_parent(c, p));
    EXPECT_EQ(kids(w, p), (List{a, b, c}));
    EXPECT_EQ(w.parent(b), p);

    // Setting the same parent again keeps the place.
    ASSERT_TRUE(w.set_parent(a, p));
    ASSERT_TRUE(w.insert(a, ChildOf{p}));
    EXPECT_EQ(kids(w, p), (List{a, b, c}));

    // Reparenting: out of the old list (order of the rest kept), to the end of the new one.
    ASSERT_TRUE(w.insert(b, ChildOf{q}));
    EXPECT_EQ(kids(w, p), (List{a, c}));
    EXPECT_EQ(kids(w, q), (List{b}));
    EXPECT_EQ(w.parent(b), q);

    // Moving within the list and inserting at a place.
    ASSERT_TRUE(w.insert_child(p, 0, c));
    EXPECT_EQ(kids(w, p), (List{c, a}));
    ASSERT_TRUE(w.insert_child(p, 1, b));
    EXPECT_EQ(kids(w, p), (List{c, b, a}));
    EXPECT_FALSE(w.has<Children>(q)); // an empty list is dropped

    // Removing the link, either way.
    w.remove<ChildOf>(b);
    EXPECT_EQ(kids(w, p), (List{c, a}));
    EXPECT_FALSE(w.parent(b));
    w.remove<Children>(p);
    EXPECT_FALSE(w.parent(c));
    EXPECT_FALSE(w.parent(a));

    // Replacing the list sets every parent link.
    ASSERT_TRUE(w.insert(p, Children{{b, a}}));
    EXPECT_EQ(w.parent(a), p);
    EXPECT_EQ(w.parent(b), p);
    ASSERT_TRUE(w.replace_children(p, {a, c}));
    EXPECT_EQ(kids(w, p), (List{a, c}));
    EXPECT_FALSE(w.parent(b));
}

TEST(Hierarchy, RefusesCyclesAndTheDead) {
    World w;
    Entity a = w.spawn(), b = w.spawn(), c = w.spawn();
    w.set_parent(b, a);
    w.set_parent(c, b);
    EXPECT_FALSE(w.set_parent(a, c));
    EXPECT_FALSE(w.set_parent(a, a));
    EXPECT_FALSE(w.insert_child(c, 0, a));
    Entity dead = w.spawn();
    w.despawn(dead);
    EXPECT_FALSE(w.set_parent(a, dead));
    EXPECT_FALSE(w.set_parent(dead, a));
    EXPECT_FALSE(w.parent(a));
}

TEST(Hierarchy, AncestorsAndBreadthFirstDescendants) {
    World w;
    //        r
    //      /   \.
    //     a     b
    //    / \     \.
    //   c   d     e
    //   |
    //   f
    Entity r = w.spawn(), a = w.spawn(), b = w.spawn(), c = w.spawn(), d = w.spawn(), e = w.spawn(), f = w.spawn();
    w.set_parent(a, r);
    w.set_parent(b, r);
    w.set_parent(c, a);
    w.set_parent(d, a);
    w.set_parent(e, b);
    w.set_parent(f, c);
    EXPECT_EQ(w.descendants(r), (List{a, b, c, d, e, f}));
    EXPECT_EQ(w.ancestors(f), (List{c, a, r}));
    EXPECT_EQ(w.root(f), r);
    EXPECT_TRUE(w.ancestors(r).empty());
}

TEST(Hierarchy, RecursiveDespawnOfAHalfDeadTree) {
    World w;
    Entity root = w.spawn(Label{"root"});
    Entity keep = w.spawn(Label{"sibling of root"});
    std::vector<Entity> level1, level2;
    for (int i = 0; i < 3; ++i) {
        level1.push_back(w.spawn(Label{"l1"}));
        w.set_parent(level1.back(), root);
        for (int j = 0; j < 3; ++j) {
            level2.push_back(w.spawn(Label{"l2"}));
            w.set_parent(level2.back(), level1.back());
        }
    }
    // Half of it dies first, in several ways: a leaf alone, a middle node with its subtree, and
    // a middle node alone (its children stay, orphaned).
    w.despawn(level2[0]);
    w.despawn(level1[1]);
    w.despawn_single(level1[2]);
    EXPECT_FALSE(w.alive(level2[3]));
    EXPECT_TRUE(w.alive(level2[6]));
    EXPECT_FALSE(w.parent(level2[6]));

    // A remove hook that kills a not-yet-visited part of the tree while the despawn walks it.
    w.on_remove<Label>([&](World& w, Entity e) {
        if (e == level1[0]) w.despawn(level2[2]);
    });
    w.despawn(root);
    EXPECT_FALSE(w.alive(root));
    for (Entity e : level1) EXPECT_FALSE(w.alive(e));
    for (int i : {0, 1, 2, 3, 4, 5}) EXPECT_FALSE(w.alive(level2[i]));
    for (int i : {6, 7, 8}) EXPECT_TRUE(w.alive(level2[i])); // orphaned before: not in the tree
    EXPECT_TRUE(w.alive(keep));
    EXPECT_EQ(w.entity_count(), 4u);
    EXPECT_EQ(w.query<const ChildOf>().count(), 0u);
    EXPECT_EQ(w.query<const Children>().count(), 0u);

    // Despawning a child alone takes it out of its parent's list.
    Entity p = w.spawn(), x = w.spawn(), y = w.spawn(), z = w.spawn();
    w.set_parent(x, p);
    w.set_parent(y, p);
    w.set_parent(z, y);
    w.despawn(x);
    EXPECT_EQ(kids(w, p), (List{y}));
    // Emptying a parent keeps it.
    w.despawn_children(p);
    EXPECT_TRUE(w.alive(p));
    EXPECT_FALSE(w.alive(y));
    EXPECT_FALSE(w.alive(z));
    EXPECT_TRUE(kids(w, p).empty());
}

TEST(Hierarchy, DeepTreesDespawnWithoutRecursion) {
    World w;
    Entity root = w.spawn();
    Entity at = root;
    for (int i = 0; i < 100000; ++i) {
        Entity next = w.spawn();
        w.set_parent(next, at);
        at = next;
    }
    w.despawn(root);
    EXPECT_EQ(w.entity_count(), 0u);
}

} // namespace
