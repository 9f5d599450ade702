// The ledger's writes: a snapshot, then frames in; the Change and what changed in the ledger out.
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace {

using namespace ledger_test;
using ledger::Change;
using ledger::Ledger;
using wire::EventKind;

wire::Frame delta(Uuid conv, Uuid t, std::string text) {
    return wire::Frame{wire::Frame::Delta{conv, t, std::move(text)}};
}

wire::Frame runner(Uuid u, std::string name, bool deleted) {
    wire::Runner r;
    r.id = u;
    r.name = std::move(name);
    if (deleted) r.deleted_at = at("2026-03-01T09:00:00Z");
    return wire::Frame{r};
}

wire::Event with_task(wire::Event e, Uuid t) {
    e.task = t;
    return e;
}

Change lists_timeline(Uuid c, bool reread = false) { return Change{true, c, std::nullopt, reread}; }
// An event that shows in no entry of its own: only its turn's entry changed.
Change of_turn(Change c, Uuid turn) {
    c.turns = {turn};
    return c;
}

struct Row {
    const char* what;
    std::vector<wire::Frame> before; // applied first, unchecked
    wire::Frame frame;
    std::optional<Uuid> open;
    Change change;
    std::vector<std::string> diff; // lines of the ledger that went ("-") and came ("+")
};

const std::string conv_G = "conv G last=10 at=- unread=0 read=0 members=PKA";
const std::string conv_D = "conv D last=3 at=- unread=0 read=0 members=PK";
const std::string noon = "2026-03-01T10:00:00Z";
const std::string task_T1 = "task T1 in G open for K by A opened=8";

std::vector<Row> rows() {
    const std::string opens_T2 = R"({"text":"go","opens":[{"task":)" + q(T2) + R"(,"assignee":)" + q(A) + "}]}";
    const std::string closes_T1 = R"({"text":"done","closes":)" + q(T1) + "}";
    return {
        {"hello", {}, wire::Frame{wire::Frame::Hello{7}}, {}, {}, {}},
        {"delta of a known turn names the turn's conversation, not its own",
         {},
         delta(D, T1, "Hel"),
         {},
         Change{false, std::nullopt, G, false},
         {"+typed T1 Hel"}},
        {"deltas append",
         {delta(G, T1, "Hel")},
         delta(G, T1, "lo"),
         {},
         Change{false, std::nullopt, G, false},
         {"-typed T1 Hel", "+typed T1 Hello"}},
        {"delta of an unknown turn", {}, delta(G, T2, "x"), {}, {}, {}},
        {"runner announced",
         {},
         runner(R2, "attic", false),
         {},
         Change{true, std::nullopt, std::nullopt, false},
         {"+runner R2 attic"}},
        {"runner removed",
         {},
         runner(R, "box", true),
         {},
         Change{true, std::nullopt, std::nullopt, false},
         {"-runner R box here"}},
        {"the runner of a turn in the open conversation leaves: that turn's entry changed",
         {},
         runner(R, "box", false),
         G,
         Change{true, G, std::nullopt, false, {T1}},
         {"-runner R box here", "+runner R box"}},
        {"the runner of a turn in another conversation leaves",
         {},
         runner(R, "box", false),
         D,
         Change{true, std::nullopt, std::nullopt, false},
         {"-runner R box here", "+runner R box"}},
        {"the runner of a turn in the open conversation is announced again, still here",
         {},
         [] {
             wire::Frame f = runner(R, "box", false);
             std::get<wire::Runner>(f.value).here = true;
             return f;
         }(),
         G,
         Change{true, std::nullopt, std::nullopt, false},
         {}},
        {"unknown runner removed",
         {},
         runner(R2, "attic", true),
         {},
         Change{true, std::nullopt, std::nullopt, false},
         {}},
        {"the person changed keeps the e-mail",
         {},
         frame(event(EventKind::ActorChanged, 50, G, K,
                     R"({"id":)" + q(P) + R"(,"kind":"person","handle":"pat","name":"Patricia","email":"x@y"})")),
         {},
         Change{true, std::nullopt, std::nullopt, false},
         {"-me P Pat pat@example.org", "+me P Patricia pat@example.org", "-actor P pat Pat", "+actor P pat Patricia"}},
        {"an actor changed that is no actor",
         {},
         frame(event(EventKind::ActorChanged, 50, G, K, R"({"id":5})")),
         {},
         {},
         {}},
        {"an event of no conversation",
         {},
         frame(event(EventKind::Message, 11, std::nullopt, K, R"({"text":"hi"})")),
         {},
         {},
         {}},
        {"a message of someone else in a closed conversation",
         {},
         frame(message(11, G, K, "hi")),
         {},
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=1 read=0 members=PKA", "+thread G 11"}},
        {"a message of someone else in the open conversation",
         {},
         frame(message(11, G, K, "hi")),
         G,
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKA", "+thread G 11"}},
        {"a message of one's own",
         {},
         frame(message(11, G, P, "hi")),
         D,
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKA", "+thread G 11"}},
        {"a message at the last number counts nothing",
         {},
         frame(message(10, G, K, "hi")),
         {},
         lists_timeline(G),
         {"+thread G 10"}},
        {"a message of an unlisted conversation opens its turn",
         {},
         frame(event(EventKind::Message, 5, X, K, opens_T2)),
         {},
         lists_timeline(X, true),
         {"+task T2 in X open for K by A opened=5", "+thread X 5"}},
        {"a message of an unlisted conversation closes its turn",
         {delta(G, T1, "Hel")},
         frame(event(EventKind::Message, 5, X, A, closes_T1)),
         {},
         lists_timeline(X, true),
         {"-" + task_T1, "-typed T1 Hel", "+thread X 5"}},
        {"a message opening a turn from within a turn",
         {},
         frame(with_task(event(EventKind::Message, 11, G, K, opens_T2), T1)),
         G,
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKA",
          "+task T2 in G open for K by A opened=11 parent=T1", "+thread G 11"}},
        {"a message opening a known turn leaves it",
         {},
         frame(event(EventKind::Message, 9, G, L, R"({"opens":[{"task":)" + q(T1) + R"(,"assignee":)" + q(B) + "}]}")),
         {},
         lists_timeline(G),
         {"+thread G 9"}},
        {"a message closing a turn drops its typing",
         {delta(G, T1, "Hel")},
         frame(event(EventKind::Message, 11, G, A, closes_T1)),
         G,
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKA", "-" + task_T1, "-typed T1 Hel",
          "+thread G 11"}},
        {"a turn started",
         {},
         frame(with_task(event(EventKind::TaskStarted, 9, G, A), T1)),
         {},
         of_turn(lists_timeline(G), T1),
         {"-" + task_T1, "+task T1 in G running for K by A opened=8", "+thread G 9"}},
        {"a turn started keeps what it typed",
         {delta(G, T1, "Hel")},
         frame(with_task(event(EventKind::TaskStarted, 9, G, A), T1)),
         {},
         of_turn(lists_timeline(G), T1),
         {"-" + task_T1, "+task T1 in G running for K by A opened=8", "+thread G 9"}},
        {"a turn asked to stop keeps what it typed",
         {delta(G, T1, "Hel")},
         frame(with_task(event(EventKind::TaskStop, 9, G, K), T1)),
         {},
         of_turn(lists_timeline(G), T1),
         {"-" + task_T1, "+task T1 in G open for K by A opened=8 stop=9", "+thread G 9"}},
        {"an unknown turn started",
         {},
         frame(with_task(event(EventKind::TaskStarted, 9, G, A), T3)),
         {},
         of_turn(lists_timeline(G), T3),
         {"+thread G 9"}},
        {"a turn asked to stop",
         {},
         frame(with_task(event(EventKind::TaskStop, 12, G, K), T1)),
         {},
         of_turn(lists_timeline(G), T1),
         {"-" + conv_G, "+conv G last=12 at=" + noon + " unread=0 read=0 members=PKA", "-" + task_T1,
          "+task T1 in G open for K by A opened=8 stop=12", "+thread G 12"}},
        {"a step of a turn",
         {},
         frame(with_task(event(EventKind::Step, 11, G, A, R"({"type":"tool_call"})"), T1)),
         {},
         of_turn(lists_timeline(G), T1),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKA", "+thread G 11"}},
        {"a member added",
         {},
         frame(added(11, G, P, L)),
         {},
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKAL", "+thread G 11"}},
        {"a member added again, at an old number",
         {},
         frame(added(4, G, P, K)),
         {},
         lists_timeline(G),
         {"+thread G 4"}},
        {"a member removed at an old number",
         {},
         frame(removed(4, G, P, K)),
         {},
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=10 at=- unread=0 read=0 members=PA", "+thread G 4"}},
        {"the person removed leaves, and the turns go",
         {delta(G, T1, "Hel")},
         frame(removed(11, G, K, P)),
         {},
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 left members=KA", "-" + task_T1,
          "-typed T1 Hel", "+thread G 11"}},
        {"the person added back rejoins and rereads the list",
         {frame(removed(4, D, K, P))},
         frame(added(5, D, K, P)),
         {},
         lists_timeline(D, true),
         {"-conv D last=4 at=" + noon + " unread=0 read=0 left members=K",
          "+conv D last=5 at=" + noon + " unread=0 read=0 members=KP", "-thread D 4", "+thread D 4 5"}},
        {"a membership change of an unlisted conversation is not applied",
         {},
         frame(removed(5, X, K, P)),
         {},
         Change{false, X, std::nullopt, true},
         {"+thread X 5"}},
        {"someone else changed",
         {},
         frame(event(EventKind::ActorChanged, 50, std::nullopt, K,
                     R"({"id":)" + q(K) + R"(,"kind":"person","handle":"kit","name":"Kat"})")),
         {},
         Change{true, std::nullopt, std::nullopt, false},
         {"-actor K kit Kit", "+actor K kit Kat"}},
        {"an event of a further kind moves the counters",
         {},
         frame(event(EventKind::Other, 11, G, K)),
         {},
         lists_timeline(G),
         {"-" + conv_G, "+conv G last=11 at=" + noon + " unread=0 read=0 members=PKA", "+thread G 11"}},
        {"an event of a further kind at an old number touches the timeline only",
         {},
         frame(event(EventKind::Other, 9, G, K)),
         {},
         Change{false, G, std::nullopt, false},
         {"+thread G 9"}},
        {"a step at an old number touches the timeline only",
         {},
         frame(with_task(event(EventKind::Step, 9, G, A, R"({"type":"tool_call"})"), T1)),
         {},
         of_turn(Change{false, G, std::nullopt, false}, T1),
         {"+thread G 9"}},
        {"a turn started that names no turn",
         {},
         frame(event(EventKind::TaskStarted, 9, G, A)),
         {},
         lists_timeline(G),
         {"+thread G 9"}},
        {"an unknown turn asked to stop",
         {},
         frame(with_task(event(EventKind::TaskStop, 9, G, K), T3)),
         {},
         of_turn(lists_timeline(G), T3),
         {"+thread G 9"}},
        {"a member-changed event with an unreadable body",
         {},
         frame(event(EventKind::MemberChanged, 9, G, K, R"({"moved":1})")),
         {},
         Change{false, G, std::nullopt, false},
         {"+thread G 9"}},
        {"the person removed from an unlisted conversation keeps its turns",
         {frame(event(EventKind::Message, 5, X, K, opens_T2))},
         frame(removed(6, X, K, P)),
         {},
         Change{false, X, std::nullopt, true},
         {"-thread X 5", "+thread X 5 6"}},
        {"a message closing a turn of another conversation",
         {delta(G, T1, "Hel")},
         frame(event(EventKind::Message, 4, D, K, closes_T1)),
         {},
         lists_timeline(D),
         {"-" + conv_D, "+conv D last=4 at=" + noon + " unread=1 read=0 members=PK", "-" + task_T1, "-typed T1 Hel",
          "+thread D 4"}},
    };
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(LedgerFrames, EachFrameChangesWhatItShould) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        Ledger l = filled();
        for (const auto& f : row.before) l.frame(f, std::nullopt);
        const auto before = lines(l);
        EXPECT_EQ(l.frame(row.frame, row.open), row.change);
        EXPECT_EQ(sorted(diff(before, lines(l))), sorted(row.diff));
    }
}

TEST(LedgerFrames, AnEventSeenTwiceChangesNothingTheSecondTime) {
    for (const Row& row : rows()) {
        if (!std::holds_alternative<wire::Event>(row.frame.value)) continue;
        SCOPED_TRACE(row.what);
        Ledger l = filled();
        for (const auto& f : row.before) l.frame(f, std::nullopt);
        const Change first = l.frame(row.frame, row.open);
        const auto once = lines(l);
        const Change second = l.frame(row.frame, row.open);
        EXPECT_EQ(lines(l), once);
        EXPECT_EQ(second.timeline, first.timeline);
        EXPECT_EQ(second.typing, std::nullopt);
        const auto kind = std::get<wire::Event>(row.frame.value).kind;
        if (first.timeline &&
            (kind == EventKind::Message || kind == EventKind::TaskStarted || kind == EventKind::TaskStop)) {
            EXPECT_TRUE(second.lists);
        }
    }
}

TEST(LedgerFrames, EventsOutOfOrderAreStoredInOrderAndCountedOnce) {
    Ledger l = filled();
    for (int seq : {13, 11, 12, 13, 11}) l.frame(frame(message(seq, G, K, "m" + std::to_string(seq))), std::nullopt);
    const auto& events = l.thread(G)->events;
    std::vector<std::int64_t> seqs;
    for (const auto& e : events) seqs.push_back(e.seq());
    EXPECT_EQ(seqs, (std::vector<std::int64_t>{11, 12, 13}));
    EXPECT_EQ(l.conversation(G)->last_seq, 13);
    EXPECT_EQ(l.conversation(G)->unread, 1u); // only 13 was above the last number when it came

    // A later copy replaces the stored one.
    l.frame(frame(message(12, G, K, "edited")), std::nullopt);
    EXPECT_EQ(events.find(12)->text(), "edited");
    EXPECT_EQ(events.size(), 3u);
}

TEST(LedgerFrames, WithNobodySignedInEveryNewMessageCounts) {
    Ledger l;
    l.conversations = organization().conversations;
    l.frame(frame(message(11, G, P, "a")), std::nullopt);
    l.frame(frame(message(12, G, P, "b")), G);
    EXPECT_EQ(l.unread(G), 1u);
    EXPECT_EQ(l.frame(frame(message(13, G, P, "c")), std::nullopt), lists_timeline(G));
}

TEST(LedgerFrames, TheConversationListReplacedFromOutsideIsFollowed) {
    Ledger l = filled();
    l.frame(frame(message(11, G, K, "a")), std::nullopt);
    // The link replaces the list whole; the ledger must find the new records, not the old places.
    auto list = organization().conversations;
    std::reverse(list.begin(), list.end());
    list.push_back(conversation(X, wire::ConversationKind::Group, {P}, 0));
    l.conversations = list;
    EXPECT_EQ(l.frame(frame(message(1, X, K, "b")), std::nullopt), lists_timeline(X));
    l.frame(frame(message(11, G, K, "c")), std::nullopt);
    EXPECT_EQ(l.conversation(X)->unread, 1u);
    EXPECT_EQ(l.conversation(G)->last_seq, 11);
    EXPECT_EQ(l.conversation(G)->unread, 1u);
    l.conversations.clear();
    EXPECT_TRUE(l.frame(frame(message(12, G, K, "d")), std::nullopt).reread);
}

TEST(LedgerFrames, AStartedTurnThatIsClosedStaysClosed) {
    Ledger l = filled();
    l.tasks.emplace(T3, task(T3, G, K, A, 9, wire::TaskState::Closed));
    EXPECT_EQ(l.frame(frame(with_task(event(EventKind::TaskStarted, 9, G, A), T3)), std::nullopt),
              of_turn(lists_timeline(G), T3));
    EXPECT_EQ(l.tasks.at(T3).state, wire::TaskState::Closed);
}

TEST(LedgerFrames, AMemberListedTwiceIsTakenOutEverywhere) {
    Ledger l = filled();
    l.conversations[0].members = {K, P, A, K};
    l.frame(frame(removed(11, G, P, K)), std::nullopt);
    EXPECT_EQ(l.conversation(G)->members, (std::vector<Uuid>{P, A}));
    EXPECT_FALSE(l.conversation(G)->left);
    EXPECT_TRUE(l.tasks.contains(T1)); // only the person's removal takes the turns
}

TEST(LedgerSnapshot, KeepsTheTypingOfTurnsStillOpenAndDropsWhatTheServerNoLongerLists) {
    Ledger l = filled();
    l.frame(delta(G, T1, "Hel"), std::nullopt);
    l.frame(
        frame(event(EventKind::Message, 11, G, K, R"({"opens":[{"task":)" + q(T2) + R"(,"assignee":)" + q(A) + "}]}")),
        std::nullopt);
    l.frame(delta(G, T2, "gone"), std::nullopt);
    l.frame(runner(R2, "attic", false), std::nullopt);
    l.actors.emplace(L, person(L, "lee", "Lee"));
    ASSERT_EQ(l.conversation(G)->unread, 1u);

    auto s = organization();
    std::reverse(s.conversations.begin(), s.conversations.end());
    s.conversations[0].unread = 7;
    l.snapshot(std::move(s));

    EXPECT_EQ(l.typing(T1), "Hel"); // T1 is still open
    EXPECT_EQ(l.typing(T2), "");
    EXPECT_FALSE(l.tasks.contains(T2));
    EXPECT_EQ(l.actor(L), nullptr);
    EXPECT_FALSE(l.runners.contains(R2));
    ASSERT_EQ(l.conversations.size(), 2u);
    EXPECT_EQ(l.conversations[0].id, D); // as delivered, never sorted
    EXPECT_EQ(l.unread(D), 7u);
    EXPECT_EQ(l.unread(G), 0u); // the server's count replaces the one kept here
    // Frames after the snapshot find the conversations where the new list holds them.
    EXPECT_EQ(l.frame(frame(message(11, D, K, "hi")), std::nullopt), lists_timeline(D));
    EXPECT_EQ(l.unread(D), 8u);

    auto closed_only = organization();
    closed_only.tasks = {task(T1, G, K, A, 8, wire::TaskState::Closed)};
    l.snapshot(std::move(closed_only));
    EXPECT_TRUE(l.tasks.empty());
    EXPECT_TRUE(l.typed.empty());
}

TEST(LedgerSnapshot, ReplacesTheServerStateAndKeepsTheThreads) {
    Ledger l = filled();
    l.frame(delta(G, T1, "Hel"), std::nullopt);
    l.frame(frame(message(11, G, K, "go")), std::nullopt);
    l.history(D, {message(1, D, K, "old")}, true);

    auto s = organization();
    s.tasks = {task(T2, G, K, A, 11), task(T1, G, K, A, 8, wire::TaskState::Closed), task(T2, G, L, A, 12)};
    s.actors.push_back(person(K, "kit", "Kit Two"));
    l.snapshot(std::move(s));

    EXPECT_EQ(l.tasks.size(), 1u);
    EXPECT_EQ(l.tasks.at(T2).waiter, L); // of two with the same id the later stays
    EXPECT_TRUE(l.typed.empty());
    EXPECT_EQ(l.actor(K)->name, "Kit Two");
    EXPECT_EQ(l.conversation(G)->last_seq, 10); // the server's list, as delivered
    ASSERT_NE(l.thread(G), nullptr);
    EXPECT_EQ(l.thread(G)->events.size(), 1u);
    EXPECT_TRUE(l.thread(D)->loaded);
    EXPECT_TRUE(l.thread(D)->more);
}

TEST(LedgerHistory, PagesKeepStoredCopiesAndTheLatestFlag) {
    Ledger l = filled();
    l.frame(frame(message(11, G, K, "live")), std::nullopt);
    const auto before = *l.conversation(G);
    l.history(G,
              {message(11, G, K, "page"), message(9, G, K, "nine"), message(9, G, K, "nine again"),
               message(7, G, K, "seven")},
              true);
    const auto& t = *l.thread(G);
    std::vector<std::string> texts;
    for (const auto& e : t.events) texts.emplace_back(e.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"seven", "nine", "live"}));
    EXPECT_TRUE(t.loaded);
    EXPECT_TRUE(t.more);
    EXPECT_EQ(*l.conversation(G), before); // no counter moves
    EXPECT_EQ(l.oldest(G), 7);

    l.history(G, {}, false);
    EXPECT_FALSE(l.thread(G)->more);
    l.history(X, {}, false);
    EXPECT_TRUE(l.thread(X)->loaded);
    EXPECT_TRUE(l.thread(X)->events.empty());
}

TEST(LedgerMarkRead, GivesTheNumberToReportOnlyWhenItMoved) {
    struct Case {
        const char* what;
        std::int64_t last_seq, last_read_seq;
        bool left;
        std::optional<std::int64_t> want;
    };
    const Case cases[] = {
        {"behind", 10, 4, false, 10},
        {"read to the end", 10, 10, false, std::nullopt},
        {"ahead", 10, 12, false, std::nullopt},
        {"left", 10, 4, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger l = filled();
        auto& g = l.conversations[0];
        g.last_seq = c.last_seq;
        g.last_read_seq = c.last_read_seq;
        g.left = c.left;
        g.unread = 5;
        EXPECT_EQ(l.mark_read(G), c.want);
        EXPECT_EQ(l.conversation(G)->unread, 0u);
        EXPECT_EQ(l.conversation(G)->last_read_seq, c.want.value_or(c.last_read_seq));
    }
    Ledger l = filled();
    EXPECT_EQ(l.mark_read(X), std::nullopt);
}

TEST(LedgerHelpers, IndexRunnersAndInsertActorKeepTheLater) {
    wire::Runner a;
    a.id = R;
    a.name = "first";
    wire::Runner b = a;
    b.name = "second";
    auto table = ledger::index_runners({a, b});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at(R).name, "second");

    ledger::Actors actors;
    ledger::insert_actor(actors, person(K, "kit", "Kit"));
    ledger::insert_actor(actors, person(K, "kit", "Kit B"));
    EXPECT_EQ(actors.at(K).name, "Kit B");
}

} // namespace
