// The views' own list orders, each as a table of lists before and after sorting, and the
// collectors that gather what they sort.
#include "view/orders.hpp"

#include <gtest/gtest.h>
#include <velmor_test/ids.hpp>

#include <algorithm>

namespace {

using namespace velmor_client;
using view::Me;
using wire::Uuid;

// Dereferences the parse result unchecked, so `id_text` must yield a well-formed UUID for each
// number used here.
Uuid id(int n) { return *Uuid::parse(velmor_test::id_text(n)); }

const Uuid ME = id(1);

// Giving an owner is what makes the actor an agent; without one, `kind` keeps the default of
// `wire::Actor`. `all_agents` below depends on this to pick out "Fox".
wire::Actor actor(int n, std::string name, std::string handle = {}, std::optional<Uuid> owner = std::nullopt) {
    wire::Actor a;
    a.id = id(n);
    a.name = std::move(name);
    a.handle = std::move(handle);
    a.owner = owner;
    if (owner) a.kind = wire::ActorKind::Agent;
    return a;
}

wire::Runner runner(int n, std::string name, std::optional<Uuid> owner) {
    wire::Runner r;
    r.id = id(n);
    r.name = std::move(name);
    r.owner = owner;
    return r;
}

// Turns the sorted pointers into readable strings, so that a failed comparison prints the order
// and not addresses.
template <class T, class Key> std::vector<std::string> keys(const std::vector<T*>& items, Key key) {
    std::vector<std::string> out;
    for (const T* item : items) out.push_back(key(*item));
    return out;
}

TEST(Orders, YouFirstThenNamesWithoutCase) {
    struct Case {
        std::vector<std::string> names, sorted;
    };
    // Letters outside ASCII sort after "z": "Émile" follows "zoe" even once lower-cased. "YOU"
    // compares as "you", which puts it between "bob" and "zoe".
    const Case cases[] = {
        {{}, {}},
        {{"b"}, {"b"}},
        // "you" first; then case-insensitive: "Amy" before "bob"; equal names without case keep
        // their order; "YOU" is a name, not the marker.
        {{"bob", "YOU", "you", "amy", "Amy", "Émile", "zoe"}, {"you", "amy", "Amy", "bob", "YOU", "zoe", "Émile"}},
        // Full lower-casing, not only A to Z: "Ärger" and "ärger" are equal and keep their order.
        {{"ärger", "Ärger", "äb"}, {"äb", "ärger", "Ärger"}},
    };
    for (const Case& c : cases) {
        auto names = c.names;
        view::sort_you_first(names);
        EXPECT_EQ(names, c.sorted);
    }
    EXPECT_TRUE(view::you_first_by_name("you", "Aaron"));
    // A comparator handed to a standard sort must be false for equal elements, and the rule that
    // puts "you" first must not break that.
    EXPECT_FALSE(view::you_first_by_name("you", "you"));
}

TEST(Orders, ActorsMeFirstAndAgentsMineFirst) {
    const std::vector<wire::Actor> actors = {actor(2, "bob", "bob"), actor(1, "Zed", "me"), actor(3, "Amy", "amy"),
                                             actor(4, "amy", "amy2")};
    // The lists hold pointers into `actors`, which has to outlive them and must not reallocate.
    std::vector<const wire::Actor*> all;
    for (const auto& a : actors) all.push_back(&a);
    const auto name = [](const wire::Actor& a) { return a.name; };

    // Each sort works in place on its own copy, so both start from bob, Zed, Amy, amy. "Amy" and
    // "amy" tie without case and stay in that order.
    auto known = all;
    view::sort_me_first(ME, known);
    EXPECT_EQ(keys(known, name), (std::vector<std::string>{"Zed", "Amy", "amy", "bob"}));
    auto unknown = all;
    view::sort_me_first(std::nullopt, unknown);
    EXPECT_EQ(keys(unknown, name), (std::vector<std::string>{"Amy", "amy", "bob", "Zed"}));

    // Handles as written (capitals before small letters); an agent without an owner sorts with
    // the other people's.
    const std::vector<wire::Actor> agents = {actor(10, "", "zed", ME), actor(11, "", "Bee", id(2)),
                                             actor(12, "", "abe"), actor(13, "", "Cat", ME),
                                             actor(14, "", "Abe", id(2))};
    std::vector<const wire::Actor*> list;
    for (const auto& a : agents) list.push_back(&a);
    const auto handle = [](const wire::Actor& a) { return a.handle; };
    auto mine = list;
    view::sort_own_agents_first(ME, mine);
    // "Cat" and "zed" belong to ME and lead; the rest follow by byte value, so "Bee" comes before
    // "abe".
    EXPECT_EQ(keys(mine, handle), (std::vector<std::string>{"Cat", "zed", "Abe", "Bee", "abe"}));
    auto nobody = list;
    view::sort_own_agents_first(std::nullopt, nobody);
    // With nobody signed in, the ownerless "abe" gains no priority and all five sort by handle
    // alone. Runners differ here: see the next test.
    EXPECT_EQ(keys(nobody, handle), (std::vector<std::string>{"Abe", "Bee", "Cat", "abe", "zed"}));
}

TEST(Orders, RunnersOwnedAsIAmFirst) {
    const std::vector<wire::Runner> runners = {runner(20, "box", ME), runner(21, "Shared", std::nullopt),
                                               runner(22, "ann-box", id(2)), runner(23, "Attic", ME),
                                               runner(24, "box", ME)};
    std::vector<const wire::Runner*> list;
    for (const auto& r : runners) list.push_back(&r);
    // Runners 20 and 24 share owner and name; the added quote tells them apart, so the result
    // shows whether ties keep their input order.
    const auto name = [](const wire::Runner& r) { return r.name + (r.id == id(24) ? "'" : ""); };
    auto mine = list;
    view::sort_own_runners_first(ME, mine);
    // Names compare as written: "Shared" precedes "ann-box" because capitals have lower byte
    // values.
    EXPECT_EQ(keys(mine, name), (std::vector<std::string>{"Attic", "box", "box'", "Shared", "ann-box"}));
    // Not signed in: the runners without an owner count as owned alike.
    auto unknown = list;
    view::sort_own_runners_first(std::nullopt, unknown);
    EXPECT_EQ(keys(unknown, name), (std::vector<std::string>{"Shared", "Attic", "ann-box", "box", "box'"}));
}

TEST(Orders, CollectorsKeepTheirSourcesOrder) {
    ledger::Ledger ledger;
    ledger::insert_actor(ledger.actors, actor(1, "Me"));
    ledger::insert_actor(ledger.actors, actor(2, "Ann"));
    ledger::insert_actor(ledger.actors, actor(4, "Fox", "fox", ME));
    // Actor 9 is not in the ledger, so the collectors must skip it without disturbing the order of
    // the others.
    const std::vector<Uuid> members = {id(2), id(9), ME, id(4)};

    EXPECT_EQ(view::member_names(members, ME, ledger), (std::vector<std::string>{"Ann", "you", "Fox"}));
    // Without a known self, nobody is replaced by "you" and the ledger's name "Me" appears.
    EXPECT_EQ(view::member_names(members, std::nullopt, ledger), (std::vector<std::string>{"Ann", "Me", "Fox"}));
    EXPECT_EQ(keys(view::known_members(members, ledger), [](const wire::Actor& a) { return a.name; }),
              (std::vector<std::string>{"Ann", "Me", "Fox"}));
    const auto agents = view::all_agents(ledger);
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_EQ(agents[0]->name, "Fox");

    std::vector<wire::Actor> people = {actor(2, "Ann"), actor(3, "Gone"), actor(5, "Cy")};
    // Having `removed_at` set is what drops "Gone" from the present people.
    people[1].removed_at = wire::DateTime{1, 0};
    EXPECT_EQ(keys(view::present_people(people), [](const wire::Actor& a) { return a.name; }),
              (std::vector<std::string>{"Ann", "Cy"}));

    ledger.runners = ledger::index_runners({runner(20, "here", ME), runner(21, "there", ME)});
    hosting::SlotView slot;
    // A slot names its runner by id text, while the ledger's runners carry a `Uuid`. Runner 20 is
    // matched and left out; the slot without a runner excludes nothing.
    slot.runner = id(20).to_string();
    hosting::SlotView setting_up; // no runner yet
    const auto elsewhere = view::runners_elsewhere(ledger, {slot, setting_up});
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0]->name, "there");
}

// Equal names sort by the collectors' order, so that order must not hang on the maps' buckets.
TEST(Orders, CollectorsGiveTheLedgersMapsInIdOrder) {
    ledger::Ledger ledger;
    std::vector<wire::Runner> runners;
    // Inserting from 60 down to 1 means that plain insertion order would fail the ascending checks
    // below.
    for (int n = 60; n > 0; --n) {
        ledger::insert_actor(ledger.actors, actor(n, "Twin", "twin", ME));
        runners.push_back(runner(100 + n, "box", ME));
    }
    ledger.runners = ledger::index_runners(runners);
    const auto ids = [](const auto& list) {
        std::vector<Uuid> out;
        for (const auto* item : list) out.push_back(item->id);
        return out;
    };
    const auto agents = ids(view::all_agents(ledger));
    // The size is checked first because an empty list would also count as sorted.
    ASSERT_EQ(agents.size(), 60u);
    EXPECT_TRUE(std::is_sorted(agents.begin(), agents.end()));
    // With no slots, all 60 runners come back. They tie on owner and name, so the ascending ids
    // after sorting need both an ordered collector and a sort that keeps ties in place.
    auto elsewhere = view::runners_elsewhere(ledger, {});
    view::sort_own_runners_first(ME, elsewhere);
    const auto runner_ids = ids(elsewhere);
    ASSERT_EQ(runner_ids.size(), 60u);
    EXPECT_TRUE(std::is_sorted(runner_ids.begin(), runner_ids.end()));
}

} // namespace
