// The sidebar's lists and who a draft asks.
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace {

using namespace ledger_test;
using ledger::Ledger;
using wire::ConversationKind;

// Turns the pointers into short names, so that a failed check prints "G" or "T1" rather than
// addresses.
std::vector<std::string> labels(const std::vector<const wire::Conversation*>& cs) {
    std::vector<std::string> out;
    for (const auto* c : cs) out.push_back(label(c->id));
    return out;
}

// A null time leaves last_at unset, which is how the tests reach the fallback to the time in the
// id.
wire::Conversation group(Uuid u, const char* last_at, bool left = false) {
    auto c = conversation(u, ConversationKind::Group, {P});
    if (last_at) c.last_at = at(last_at);
    c.left = left;
    return c;
}

TEST(LedgerGroups, JoinedFirstThenNewestThenById) {
    Ledger l = filled();
    // A version 7 id carries its own time: 2022-02-22T19:22:22Z.
    auto v7 = group(*Uuid::parse("017f22e2-79b0-7cc3-98c4-dc0c0c07398f"), nullptr);
    // Replaces the fixture's conversations, in an order unlike the expected one so that the
    // sorting has work to do.
    l.conversations = {
        group(T1, "2026-03-01T10:00:00Z"),
        group(T2, "2026-03-02T10:00:00Z", true), // left, however recent
        conversation(D, ConversationKind::DirectMessage, {P, K}),
        group(T3, nullptr),               // no time at all: the epoch
        group(G, "2026-03-01T10:00:00Z"), // same time as T1: smaller id first
        v7,
        group(X, "2026-02-01T10:00:00Z", true),
    };
    // The direct message D is dropped. The version 7 id has no last_at and sorts by its own 2022
    // time, ahead of T3, whose version 4 id gives none. T2 is the most recent of all but comes
    // after every joined group because it was left.
    EXPECT_EQ(labels(l.groups()), (std::vector<std::string>{"G", "T1", v7.id.to_string(), "T3", "T2", "X"}));
    l.conversations.clear();
    EXPECT_TRUE(l.groups().empty());
}

// Names are compared in lower case and handles as they stand, so Zoë and ZOË tie while Zed comes
// before ada. A removed person has no team, and an agent whose owner is removed, unknown or not
// set appears nowhere; the removed agent cat is still listed under Kit.
TEST(LedgerTeams, ThePersonFirstThenByNameWithTheirAgentsByHandle) {
    Ledger l = filled();
    l.actors.emplace(L, person(L, "lee", "abel"));
    l.actors.emplace(id(50), person(id(50), "zed", "Zoë"));
    l.actors.emplace(id(51), person(id(51), "zed2", "ZOË")); // equal once lower-cased: by id
    auto gone = person(id(52), "gone", "Gone");
    gone.removed_at = at("2026-01-01T00:00:00Z");
    l.actors.emplace(gone.id, gone);
    l.actors.emplace(id(60), agent(id(60), "bob", P, std::nullopt));
    l.actors.emplace(id(61), agent(id(61), "Zed", P, std::nullopt)); // capitals before small letters
    auto retired = agent(id(62), "cat", K, std::nullopt);
    retired.removed_at = at("2026-01-01T00:00:00Z");
    l.actors.emplace(retired.id, retired);
    l.actors.emplace(id(63), agent(id(63), "orphan", std::nullopt, std::nullopt));
    l.actors.emplace(id(64), agent(id(64), "ghost", gone.id, std::nullopt));
    l.actors.emplace(id(65), agent(id(65), "lost", id(99), std::nullopt));
    l.me->person.name = "zzz"; // heads the list however it sorts

    // Reads the ledger by reference, so each call shows the state after the latest change.
    auto shown = [&] {
        std::vector<std::string> out;
        for (const auto& team : l.teams()) {
            std::string s = team.person->handle + ":";
            for (const auto* a : team.agents) s += " " + a->handle;
            out.push_back(s);
        }
        return out;
    };
    // The actor list holds its own copy of Pat, and it is this name that counts once nobody is
    // signed in. As "zzz" Pat then sorts last; as "Pat" the place would be between Kit and Zoë.
    l.actors.at(P).name = "zzz";
    EXPECT_EQ(shown(), (std::vector<std::string>{"pat: Zed ada bob", "lee:", "kit: cat", "zed:", "zed2:"}));
    l.me.reset();
    EXPECT_EQ(shown(), (std::vector<std::string>{"lee:", "kit: cat", "zed:", "zed2:", "pat: Zed ada bob"}));
    l.actors.clear();
    EXPECT_TRUE(l.teams().empty());
}

TEST(LedgerAsks, MentionsOfMembers) {
    Ledger l = filled();
    l.actors.emplace(L, person(L, "lee", "Lee"));
    // Both K and B now answer to "kit", and the expected K shows that the earlier member is taken.
    l.actors.emplace(B, agent(B, "kit", P, std::nullopt)); // same handle as Kit, later in the members
    l.actors.emplace(id(70), person(id(70), "out", "Out"));
    // Id 99 belongs to no known actor and must be passed over without disturbing the members after
    // it.
    const auto g = conversation(G, ConversationKind::Group, {P, id(99), K, L, A, B});
    struct Case {
        const char* draft;
        std::vector<Uuid> want;
    };
    // A mention is a whole word that starts with @, cut at white space (the no-break space
    // included), and punctuation is dropped only from its end: "@ada!?…" finds ada, while "@kit's"
    // and "@ada…x" find nobody. The handle must match in case, and people are listed once, in the
    // order the draft names them.
    const Case cases[] = {
        {"@kit, please", {K}},
        {"@kit's idea", {}},
        {"hello@kit", {}},
        {"@Kit", {}},
        {"@kit @kit", {K}},
        {"@lee then @kit", {L, K}},
        {"@lee\u00a0@kit", {L, K}},
        {"@lee\t@ada\n@pat", {L, A, P}},
        {"@ada!?…", {A}},
        {"@ada…x", {}},
        {"@out is not here", {}},
        {"@ @, @!", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draft);
        EXPECT_EQ(l.asks(&g, std::nullopt, c.draft), c.want);
    }
}

// A direct message asks the other member whatever the draft mentions, and nobody when that member
// is not a known actor, even if an agent is passed in. Without a conversation the passed agent
// alone is asked and mentions don't count.
TEST(LedgerAsks, DirectMessagesAndNoConversation) {
    Ledger l = filled();
    const auto dm = conversation(D, ConversationKind::DirectMessage, {P, K});
    EXPECT_EQ(l.asks(&dm, std::nullopt, "@ada look"), (std::vector<Uuid>{K}));
    const auto with_stranger = conversation(D, ConversationKind::DirectMessage, {P, L});
    EXPECT_TRUE(l.asks(&with_stranger, A, "@ada").empty());
    EXPECT_EQ(l.asks(nullptr, A, "@kit"), (std::vector<Uuid>{A}));
    EXPECT_TRUE(l.asks(nullptr, std::nullopt, "@kit").empty());
    const auto empty = conversation(G, ConversationKind::Group, {});
    EXPECT_TRUE(l.asks(&empty, std::nullopt, "@kit").empty());
}

} // namespace
