// Look-ups of one record and their defaults.
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace {

using namespace ledger_test;
using ledger::Ledger;
using wire::ConversationKind;

TEST(LedgerLookups, NamesAndTitles) {
    Ledger l = filled();
    EXPECT_EQ(l.name(P), "you");
    EXPECT_EQ(l.name(K), "Kit");
    EXPECT_EQ(l.name(L), "someone");
    l.actors.erase(P);
    EXPECT_EQ(l.name(P), "someone"); // the person, but not in the directory

    Ledger nobody = filled();
    nobody.me.reset();
    EXPECT_EQ(nobody.name(P), "Pat");

    struct Case {
        const char* what;
        wire::Conversation c;
        std::string want;
    };
    auto titled = [](std::optional<std::string> t) {
        auto c = conversation(X, ConversationKind::Group, {P, K});
        c.title = std::move(t);
        return c;
    };
    const Case cases[] = {
        {"group", titled("plans"), "plans"},
        {"group without a title", titled(std::nullopt), "group"},
        {"group with an empty title", titled(""), ""},
        {"direct message", conversation(X, ConversationKind::DirectMessage, {P, K}), "Kit"},
        {"direct message with a stranger", conversation(X, ConversationKind::DirectMessage, {P, L}), "direct message"},
        {"direct message with oneself", conversation(X, ConversationKind::DirectMessage, {P}), "Pat"},
        {"direct message without members", conversation(X, ConversationKind::DirectMessage, {}), "direct message"},
    };
    Ledger fresh = filled();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fresh.title(c.c), c.want);
    }
    EXPECT_EQ(nobody.title(conversation(X, ConversationKind::DirectMessage, {P, K})), "direct message");
}

TEST(LedgerLookups, TheOtherMember) {
    Ledger l = filled();
    EXPECT_EQ(l.other(conversation(X, ConversationKind::Group, {P, K})), nullptr);
    EXPECT_EQ(l.other(conversation(X, ConversationKind::DirectMessage, {})), nullptr);
    EXPECT_EQ(l.other(conversation(X, ConversationKind::DirectMessage, {P, K}))->id, K);
    EXPECT_EQ(l.other(conversation(X, ConversationKind::DirectMessage, {K, P}))->id, K);
    EXPECT_EQ(l.other(conversation(X, ConversationKind::DirectMessage, {P, P}))->id, P);
    l.me.reset();
    EXPECT_EQ(l.other(conversation(X, ConversationKind::DirectMessage, {P, K})), nullptr);
}

TEST(LedgerLookups, DirectMessageWith) {
    Ledger l = filled();
    l.conversations = {conversation(id(40), ConversationKind::Group, {P, K}),
                       conversation(id(41), ConversationKind::DirectMessage, {P, K}),
                       conversation(id(42), ConversationKind::DirectMessage, {P}),
                       conversation(id(43), ConversationKind::DirectMessage, {K, L})};
    l.conversations[1].left = true;
    EXPECT_EQ(l.dm_with(K)->id, id(41)); // left or not
    EXPECT_EQ(l.dm_with(P)->id, id(42)); // the one with only the person
    EXPECT_EQ(l.dm_with(L), nullptr);    // the person is not in it
    l.conversations.erase(l.conversations.begin() + 2);
    EXPECT_EQ(l.dm_with(P), nullptr);
    l.me.reset();
    EXPECT_EQ(l.dm_with(K), nullptr);
}

TEST(LedgerLookups, CountersAndDefaults) {
    Ledger l = filled();
    l.conversations[0].unread = 4;
    l.conversations[0].left = true;
    EXPECT_EQ(l.conversation(G)->id, G);
    EXPECT_EQ(l.conversation(X), nullptr);
    EXPECT_EQ(l.actor(L), nullptr);
    EXPECT_TRUE(l.left(G));
    EXPECT_FALSE(l.left(X));
    EXPECT_EQ(l.unread(G), 4u);
    EXPECT_EQ(l.unread(X), 0u);
    EXPECT_EQ(l.thread(G), nullptr);
    EXPECT_EQ(l.oldest(G), std::nullopt);
    EXPECT_EQ(l.typing(T1), "");
    l.frame(wire::Frame{wire::Frame::Delta{G, T1, "Hi"}}, std::nullopt);
    EXPECT_EQ(l.typing(T1), "Hi");
    l.history(G, {}, false);
    EXPECT_EQ(l.oldest(G), std::nullopt);
    l.history(G, {message(12, G, K, "c"), message(7, G, K, "a"), message(9, G, K, "b")}, false);
    EXPECT_EQ(l.oldest(G), 7);
}

TEST(LedgerLookups, RemovedByTheNewestRemoval) {
    Ledger l = filled();
    EXPECT_EQ(l.removed_by(G), std::nullopt);
    l.frame(frame(removed(11, G, K, P)), std::nullopt);
    l.frame(frame(added(12, G, K, P)), std::nullopt);
    l.frame(frame(removed(13, G, A, P)), std::nullopt);
    l.frame(frame(removed(14, G, P, K)), std::nullopt); // someone else's removal
    l.frame(frame(message(15, G, K, "bye")), std::nullopt);
    EXPECT_EQ(l.removed_by(G), A);
    l.me.reset();
    EXPECT_EQ(l.removed_by(G), std::nullopt);

    Ledger unread = filled();
    unread.frame(frame(message(11, G, K, "hi")), std::nullopt);
    EXPECT_EQ(unread.removed_by(G), std::nullopt);
}

} // namespace
