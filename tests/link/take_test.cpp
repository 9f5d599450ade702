// Updates applied to the ledger by `take`, and the link's words for failures.
#include <gtest/gtest.h>
#include <velmor_sdk/error.hpp>

#include "link/messages.hpp"
#include "wire/read.hpp"

namespace {

using namespace velmor_client;
using link::Update;
using link::Uuid;

const Uuid person = *Uuid::parse("0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0a01");
const Uuid agent = *Uuid::parse("0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0a02");
const Uuid group = *Uuid::parse("0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0c01");
const Uuid unseen = *Uuid::parse("0b7a1c8e-8b7e-4d1c-9a5e-2b1f6e1d0c02");

// `name` is copied into `handle` first and moved into `name` second. With the two lines swapped,
// `handle` would be read from a string already moved away. Both fields therefore hold the same
// text, so a test that renames an actor changes its handle too.
wire::Actor actor(const Uuid& id, std::string name) {
    wire::Actor a;
    a.id = id;
    a.handle = name;
    a.name = std::move(name);
    return a;
}

// Every conversation built here is a group with the same two members, so tests tell them apart by
// id alone.
wire::Conversation conversation(const Uuid& id) {
    wire::Conversation c;
    c.id = id;
    c.kind = wire::ConversationKind::Group;
    c.members = {person, agent};
    return c;
}

// Goes through the wire reader instead of filling a `wire::Event` by hand, so the ledger gets what
// a real answer would give. Only `seq` and the conversation vary: two calls with the same
// arguments give the same event, which the test on storing once relies on. Both results are
// dereferenced unchecked, so the text has to stay one that `read_event` accepts.
wire::Event message(std::int64_t seq, const Uuid& in) {
    auto json = wire::Json::parse(R"({"seq":)" + std::to_string(seq) + R"(,"kind":"message","conversation":")" +
                                  in.to_string() + R"(","actor":")" + agent.to_string() +
                                  R"(","body":{"text":"hi"},"at":"2026-03-01T10:00:00Z"})");
    return *wire::read_event(*json);
}

// A ledger holding one person, one agent and one group.
struct Take : ::testing::Test {
    ledger::Ledger ledger;
    // Fills the ledger directly and not through `take`, so each test starts from two actors and
    // one conversation whatever `take` does. No `org_slug` is set here, so a later "acme" can only
    // have come from an update.
    void SetUp() override {
        link::Snapshot s;
        s.me.person = actor(person, "ada");
        s.actors = {actor(person, "ada"), actor(agent, "bot")};
        s.conversations = {conversation(group)};
        ledger.snapshot(std::move(s));
    }
};

TEST_F(Take, SnapshotNamesTheOpenConversationAsTheTimeline) {
    // Builds a new update for each call, because `take` is handed the update to consume, with the
    // snapshot moved into it.
    auto snapshot = [] {
        auto s = std::make_unique<link::Snapshot>();
        s->me.person = actor(person, "ada");
        s->me.org_slug = "acme";
        return Update{Update::Snapshot{std::move(s)}};
    };
    auto closed = link::take(ledger, snapshot(), std::nullopt);
    EXPECT_TRUE(closed.lists);
    EXPECT_FALSE(closed.timeline);
    EXPECT_EQ(ledger.me->org_slug, "acme");
    // The update's snapshot lists no conversations, so the group from `SetUp` must go: a snapshot
    // replaces what the ledger held and does not merge with it.
    EXPECT_TRUE(ledger.conversations.empty());

    // The ledger no longer holds `group` at this point, yet the change names it. The timeline
    // comes from the open conversation passed in, not from what the snapshot contains.
    auto open = link::take(ledger, snapshot(), group);
    EXPECT_TRUE(open.lists);
    EXPECT_EQ(open.timeline, group);
}

TEST_F(Take, ListsAreReplacedWhole) {
    // An empty list is an answer, meaning there are no conversations. It must not be taken for "no
    // news".
    auto emptied = link::take(ledger, Update{Update::Conversations{{}}}, std::nullopt);
    EXPECT_TRUE(emptied.lists);
    EXPECT_TRUE(ledger.conversations.empty());

    // A single agent is stored under its id: the new name takes the place of "bot", and the count
    // stays at 2 because no second entry is made.
    auto renamed = actor(agent, "robot");
    EXPECT_TRUE(link::take(ledger, Update{Update::Agent{renamed}}, std::nullopt).lists);
    EXPECT_EQ(ledger.actors.at(agent).name, "robot");
    EXPECT_EQ(ledger.actors.size(), 2u);

    // Two runners share an id within one list. The ledger keys runners by id, so one entry remains
    // and the last one in the list wins.
    wire::Runner a, b;
    a.id = agent;
    a.name = "first";
    b.id = agent;
    b.name = "later";
    EXPECT_TRUE(link::take(ledger, Update{Update::Runners{{a, b}}}, std::nullopt).lists);
    ASSERT_EQ(ledger.runners.size(), 1u);
    EXPECT_EQ(ledger.runners.at(agent).name, "later");
}

TEST_F(Take, PageOfAConversationNeverSeenStillRecordsIt) {
    // `group` is the open conversation, but the page belongs to `unseen`. The change must name the
    // conversation whose events arrived, and leave `lists` false although a thread is new.
    auto change =
        link::take(ledger, Update{Update::Page{unseen, {message(3, unseen), message(4, unseen)}, true}}, group);
    EXPECT_FALSE(change.lists);
    EXPECT_EQ(change.timeline, unseen);
    const auto* thread = ledger.thread(unseen);
    // Has to be an ASSERT: the lines after it read through the pointer.
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->events.size(), 2u);
    EXPECT_TRUE(thread->loaded);
    EXPECT_TRUE(thread->more);
}

TEST_F(Take, ACommandsEventAndTheStreamsCopyAreStoredOnce) {
    auto answered = link::take(ledger, Update{Update::Event{message(7, group)}}, std::nullopt);
    EXPECT_EQ(answered.timeline, group);
    // The same event, seq 7, now arrives by the stream. It still reports `group` as its timeline,
    // so a named timeline does not prove that an event was added; the count of 1 shows that the
    // copy was dropped.
    auto streamed = link::take(ledger, Update{Update::Frame{wire::Frame{message(7, group)}}}, std::nullopt);
    EXPECT_EQ(streamed.timeline, group);
    EXPECT_EQ(ledger.thread(group)->events.size(), 1u);
    EXPECT_EQ(ledger.conversation(group)->last_seq, 7);
}

TEST_F(Take, UpdatesNotForTheLedgerChangeNothing) {
    std::vector<Update> others;
    others.push_back(Update{Update::Connecting{}});
    others.push_back(Update{Update::Down{"the stream closed"}});
    others.push_back(Update{Update::Refused{""}});
    others.push_back(Update{Update::GroupMade{group}});
    // This actor has the id of "ada" but the name "x". If `take` merged the people into the
    // ledger, the comparison with `before` would fail.
    others.push_back(Update{Update::People{{actor(person, "x")}, {}}});
    others.push_back(Update{Update::Invited{"a@b.c", link::Delivery{link::Delivery::Mailed{}}}});
    others.push_back(Update{Update::AccountDeleted{}});
    others.push_back(Update{Update::Failed{"boom", "text", "send that"}});
    const auto before = ledger.actors;
    for (auto& update : others) {
        // `group` is passed as open, so an empty change also shows that these updates do not name
        // the open conversation as a snapshot does.
        EXPECT_EQ(link::take(ledger, std::move(update), group), ledger::Change{});
        EXPECT_EQ(ledger.actors, before);
        EXPECT_EQ(ledger.conversations.size(), 1u);
    }
}

TEST(LinkWords, EveryCommandIsNamedByItsOwnPhrase) {
    using link::Command;
    // A table kept by hand: the loop checks just the commands listed, so a new command needs its
    // own row. The `Failed` update in the test above carries one of these phrases, "send that".
    const std::vector<std::pair<Command, std::string_view>> named = {
        {Command{Command::Send{"hi", {}, std::nullopt}}, "send that"},
        {Command{Command::Stop{group}}, "stop that turn"},
        {Command{Command::Page{group, std::nullopt}}, "read the conversation"},
        {Command{Command::Conversations{}}, "read the conversations"},
        {Command{Command::MakeGroup{"crew", {}}}, "make the group"},
        {Command{Command::Add{group, agent}}, "add them"},
        {Command{Command::TakeOut{group, agent}}, "take them out"},
        {Command{Command::MarkRead{group, 3}}, "mark it read"},
        {Command{Command::MakeAgent{"bot", "Bot", "", agent}}, "make the agent"},
        {Command{Command::People{}}, "read who is in the org"},
        {Command{Command::Invite{"a@b.c", std::nullopt}}, "invite them"},
        {Command{Command::TakeBack{group}}, "take the invite back"},
        {Command{Command::Remove{person}}, "remove them"},
        {Command{Command::DeleteAccount{std::nullopt}}, "delete your account"},
        {Command{Command::RemoveRunner{agent}}, "remove the runner"},
        {Command{Command::Runners{}}, "read the runners"},
    };
    for (const auto& [command, phrase] : named) EXPECT_EQ(link::phrase(command), phrase);
}

TEST(LinkWords, DownKeepsARefusalBareAndSaysEverythingElse) {
    using velmor_sdk::Error;
    // A refusal keeps its kind and its exact text, even when that text is empty. Other errors
    // become `failed` with words added: an unreachable address gets a sentence in front, and a
    // status is written as number, space and text, as in "500 boom".
    EXPECT_EQ(link::Down::from(Error::refused("expired")), link::Down::refused("expired"));
    EXPECT_EQ(link::Down::from(Error::refused("")), link::Down::refused(""));
    EXPECT_EQ(link::Down::from(Error::unreachable("connection refused")),
              link::Down::failed("could not reach the kestrune (is it running?): connection refused"));
    EXPECT_EQ(link::Down::from(Error::status(500, "boom")), link::Down::failed("500 boom"));
    EXPECT_EQ(link::unread("missing field `id`"),
              "the kestrune said something this app cannot read: missing field `id`");
}

} // namespace
