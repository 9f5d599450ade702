#include "components.hpp"

#include <engine/ecs.hpp>

#include <gtest/gtest.h>

namespace {
using namespace engine;
using namespace ecs_test;

std::vector<Entity> matching(Query<const Pos> q) { return q.entities(); }

TEST(Query, SeveralComponentsOptionalsAndFilters) {
    World w;
    Entity plain = w.spawn(Pos{1, 0});
    Entity moving = w.spawn(Pos{2, 0}, Vel{1, 1});
    Entity labelled = w.spawn(Pos{3, 0}, Vel{2, 2}, Label{"x"});
    Entity frozen = w.spawn(Pos{4, 0}, Vel{3, 3}, Frozen{});
    w.spawn(Vel{9, 9}); // no Pos: never visited

    std::vector<std::pair<Entity, std::string>> seen;
    w.query<const Pos, const Vel, Opt<const Label>>().without<Frozen>().each(
        [&](Entity e, const Pos&, const Vel&, const Label* l) {
            seen.push_back({e, l ? l->text : "-"});
        });
    EXPECT_EQ(seen, (std::vector<std::pair<Entity, std::string>>{{moving, "-"}, {labelled, "x"}}));

    EXPECT_EQ(w.query<const Pos>().with<Frozen>().entities(), (std::vector<Entity>{frozen}));
    EXPECT_EQ(w.query<const Pos>().without<Vel>().entities(), (std::vector<Entity>{plain}));
    EXPECT_EQ((w.query<const Pos, const Label>().count()), 1u);
    EXPECT_EQ((w.query<const Pos, const Tag>().count()), 0u); // a type never inserted

    // Writing through the query, without the entity argument.
    w.query<Pos, const Vel>().each([](Pos& p, const Vel& v) { p.x += v.x; });
    EXPECT_EQ(w.get<Pos>(labelled)->x, 5);
    EXPECT_EQ(w.get<Pos>(plain)->x, 1);

    // get() for one entity.
    EXPECT_TRUE((w.query<const Pos, const Vel>().get(moving, [](const Pos& p, const Vel&) { EXPECT_EQ(p.x, 3); })));
    EXPECT_FALSE((w.query<const Pos, const Vel>().get(plain, [](const Pos&, const Vel&) {})));
}

TEST(Query, OrderIsInsertionOrderAndRemovalsDoNotReshuffleIt) {
    World w;
    std::vector<Entity> all;
    for (int i = 0; i < 200; ++i) all.push_back(w.spawn(Pos{float(i), 0}));
    // Remove many (enough to squeeze the pool) from the front and the middle.
    std::vector<Entity> kept;
    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0 || i < 80) w.despawn(all[i]);
        else kept.push_back(all[i]);
    }
    EXPECT_EQ(matching(w.query<const Pos>()), kept);
    // Re-inserting an existing component keeps its place; removing and adding again moves it last.
    w.insert(kept[0], Pos{-1, 0});
    w.remove<Pos>(kept[1]);
    w.insert(kept[1], Pos{-2, 0});
    std::vector<Entity> expect = kept;
    expect.erase(expect.begin() + 1);
    expect.push_back(kept[1]);
    EXPECT_EQ(matching(w.query<const Pos>()), expect);
}

TEST(Query, RemovalDuringIterationNeitherSkipsNorMovesWhatIsVisited) {
    World w;
    std::vector<Entity> all;
    for (int i = 0; i < 100; ++i) all.push_back(w.spawn(Pos{float(i), 0}, Vel{}));
    int visited = 0;
    w.query<Pos>().each([&](Entity e, Pos& p) {
        ++visited;
        // Remove Vel (not iterated) from everyone: holes pile up, the pool must not squeeze now.
        if (e == all[0])
            for (Entity x : all) w.remove<Vel>(x);
        p.y = 1;
        // Removing the entity's own Pos later in the loop must not move the remaining ones.
        if (e == all[10])
            for (int i = 11; i < 90; ++i) w.remove<Pos>(all[i]);
    });
    EXPECT_EQ(visited, 100 - 79);
    EXPECT_EQ(w.query<const Pos>().count(), 21u);
    EXPECT_EQ(w.query<const Vel>().count(), 0u);
    w.query<const Pos>().each([](const Pos& p) { EXPECT_EQ(p.y, 1); });
}

TEST(Query, GrowingAPoolFromTheCallbackKeepsLaterVisitsCorrect) {
    World w;
    std::vector<Entity> first;
    for (int i = 0; i < 10; ++i) first.push_back(w.spawn(Pos{}, Vel{}));
    int visits = 0;
    w.query<Pos, Vel>().each([&](Entity e, Pos& p, Vel& v) {
        p.x = 1;
        v.x = 2;
        ++visits;
        // Enough new entities to move both pools' arrays; they are not visited in this loop.
        if (e == first[0])
            for (int i = 0; i < 5000; ++i) w.spawn(Pos{}, Vel{});
    });
    EXPECT_EQ(visits, 10);
    for (Entity e : first) {
        EXPECT_EQ(w.get<Pos>(e)->x, 1);
        EXPECT_EQ(w.get<Vel>(e)->x, 2);
    }
}

TEST(Query, ChangedAndAddedFiltersAndMutMarksOnlyRealWrites) {
    World w;
    Entity a = w.spawn(Pos{1, 0});
    Entity b = w.spawn(Pos{2, 0});
    const Tick seen = w.advance_tick();
    World::SystemScope scope(w, seen);
    w.advance_tick();

    EXPECT_TRUE(w.query<const Pos>().changed<Pos>().empty());
    // Mut: set() with the same value marks nothing; a different one marks.
    w.query<Mut<Pos>>().each([&](Entity e, Mut<Pos> p) {
        if (e == a) EXPECT_FALSE(p.set(Pos{1, 0}));
        else EXPECT_TRUE(p.set(Pos{5, 0}));
    });
    EXPECT_EQ(w.query<const Pos>().changed<Pos>().entities(), (std::vector<Entity>{b}));
    EXPECT_TRUE(w.query<const Pos>().added<Pos>().empty());
    Entity c = w.spawn(Pos{});
    EXPECT_EQ(w.query<const Pos>().added<Pos>().entities(), (std::vector<Entity>{c}));
    // Counting or reading through const access marks nothing; a mutable parameter does.
    w.query<const Pos>().each([](const Pos&) {});
    EXPECT_EQ(w.query<const Pos>().changed<Pos>().count(), 2u);
    w.query<Pos>().count();
    EXPECT_EQ(w.query<const Pos>().changed<Pos>().count(), 2u);
    w.query<Pos>().each([](Pos&) {});
    EXPECT_EQ(w.query<const Pos>().changed<Pos>().count(), 3u);
}

TEST(Query, AddedTicksHoldThroughCompactionAndAVeryLongSession) {
    World w;
    // Three batches at three ticks; most of the first two go, so the pool squeezes its holes.
    std::vector<std::vector<Entity>> batches(3);
    std::vector<Tick> before(3);
    for (auto& batch : batches) {
        before[&batch - batches.data()] = w.change_tick();
        w.advance_tick();
        for (int i = 0; i < 60; ++i) batch.push_back(w.spawn(Pos{float(i), 0}));
    }
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 60; ++i)
            if (i % 10 != 0) w.despawn(batches[b][i]);
    auto added_since = [&](Tick seen) {
        World::SystemScope scope(w, seen);
        return w.query<const Pos>().added<Pos>().count();
    };
    const std::size_t kept = 6;
    const struct {
        const char* what;
        int batch;
        std::size_t added;
    } cases[] = {
        {"since before the first batch", 0, kept + kept + 60},
        {"since before the second", 1, kept + 60},
        {"since before the third", 2, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(added_since(before[c.batch]), c.added);
    }
    // An entity of the first batch still reads as added after that batch only.
    {
        World::SystemScope scope(w, before[1]);
        EXPECT_FALSE(w.is_added<Pos>(batches[0][10]));
        EXPECT_TRUE(w.is_added<Pos>(batches[2][5]));
    }
    // Far later (the clock clamps old ticks on the way), everything is old and a new one is new.
    w.skip_ticks(3'000'000'000ull);
    const Tick now = w.change_tick();
    w.advance_tick();
    Entity late = w.spawn(Pos{});
    World::SystemScope scope(w, now);
    EXPECT_EQ(w.query<const Pos>().added<Pos>().entities(), std::vector<Entity>{late});
}

TEST(Query, LargePoolsKeepValuesAndOrderThroughGrowthAndSqueezes) {
    // 300,000 entities put every array of the pools past the size where they move to reserved
    // address space; removing most of them then squeezes the pools.
    World w;
    std::vector<Entity> all;
    for (int i = 0; i < 300'000; ++i) all.push_back(w.spawn(Pos{float(i), 0}, Label{i % 1000 == 0 ? "round" : ""}));
    for (int i = 0; i < 300'000; ++i)
        if (i % 3 != 0) w.despawn(all[i]);
    std::size_t seen = 0;
    bool in_order = true;
    float last = -1;
    w.query<const Pos, const Label>().each([&](Entity e, const Pos& p, const Label& l) {
        in_order =
            in_order && p.x > last && e == all[std::size_t(p.x)] && (l.text == "round") == (int(p.x) % 1000 == 0);
        last = p.x;
        ++seen;
    });
    EXPECT_EQ(seen, 100'000u);
    EXPECT_TRUE(in_order);
    // Slots freed by the despawns are reused, and the new entities come last.
    const Entity fresh = w.spawn(Pos{-5, 0});
    EXPECT_EQ(w.query<const Pos>().entities().back(), fresh);
    EXPECT_EQ(w.entity_count(), 100'001u);
}

TEST(Query, OnlyOptionalsVisitsEveryLivingEntity) {
    World w;
    Entity a = w.spawn();
    Entity b = w.spawn(Label{"b"});
    Entity gone = w.spawn();
    w.despawn(gone);
    std::vector<std::string> seen;
    w.query<Opt<const Label>>().each([&](Entity, const Label* l) { seen.push_back(l ? l->text : "-"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "b"}));
    EXPECT_EQ(w.query<Opt<const Label>>().without<Label>().entities(), (std::vector<Entity>{a}));
    (void)b;
}

} // namespace
