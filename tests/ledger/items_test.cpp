// A conversation's timeline: headings by local day, messages with marks, lines and open turns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "fixture.hpp"

namespace {

using namespace ledger_test;
using ledger::Glyph;
using ledger::Item;
using ledger::Ledger;
using wire::EventKind;

// Sets TZ for one test and puts the previous value back.
class Zone {
public:
    explicit Zone(const char* tz) {
        // The value is copied into a string because the pointer from getenv may no longer hold it
        // once setenv has run.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own reading of the zone, so it is told to look at TZ again after
        // the change.
        tzset();
    }
    ~Zone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            // A variable that was not set is removed again rather than set to an empty string,
            // which is a different state.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all, which tells the destructor to unset it.
    std::optional<std::string> old_;
};

// Everything other than running and completed reads as "failed", so a further value of the enum
// would show under that word too.
std::string glyph(Glyph g) {
    switch (g) {
    case Glyph::Running: return "running";
    case Glyph::Completed: return "completed";
    default: return "failed";
    }
}

// Gives nothing at all for an empty list, so an entry without marks has no trailing brackets. Two
// marks read " [read file:failed, tool:completed]", with the leading space included so that
// callers can append the result directly.
std::string marks(const std::vector<ledger::Mark>& m) {
    if (m.empty()) return "";
    std::string s = " [";
    for (std::size_t i = 0; i < m.size(); ++i) s += (i ? ", " : "") + m[i].title + ":" + glyph(m[i].glyph);
    return s + "]";
}

// One line per entry, for tables.
std::vector<std::string> shown(const std::vector<Item>& items) {
    std::vector<std::string> out;
    // The four kinds of entry get different shapes: headings start with "==", lines with "--",
    // turns with "turn", and messages with their local time. An entry of some other kind would add
    // nothing to the result.
    for (const auto& item : items) {
        if (auto* d = std::get_if<Item::Day>(&item.value)) {
            out.push_back("== " + d->label);
        } else if (auto* m = std::get_if<Item::Message>(&item.value)) {
            std::string s = m->time + " " + label(m->actor) + " #" + std::to_string(m->seq) + " " + m->text;
            if (m->mine) s += " mine";
            if (m->follows) s += " follows";
            // An ending is written only when there is one, and one that is not Failed reads as
            // "stopped".
            if (m->ending) s += *m->ending == ledger::Ending::Failed ? " failed" : " stopped";
            out.push_back(s + marks(m->marks));
        } else if (auto* l = std::get_if<Item::Line>(&item.value)) {
            out.push_back("-- " + l->text);
        } else if (auto* t = std::get_if<Item::Turn>(&item.value)) {
            // The typed text stands in quotes so that a turn where nothing has been typed yet
            // still shows, as ''.
            out.push_back("turn " + label(t->task.id) + " '" + t->typing + "'" + marks(t->marks));
        }
    }
    return out;
}

// A step is always told by agent A in group G. The task is set afterwards because event() has no
// parameter for it, and it is the task that ties a step to its turn.
wire::Event step(std::int64_t seq, Uuid t, const std::string& body, const char* when = "2026-03-01T10:00:00Z") {
    auto e = event(EventKind::Step, seq, G, A, body, when);
    e.task = t;
    return e;
}

// Builds one thread that holds nearly every case at once. T1 is open from the fixture, T3 is added
// here as a second open turn with the same opening number, and T2 is never put among the tasks: it
// is known only from its steps and the message that closes it.
Ledger timeline() {
    Ledger l = filled();
    l.actors.emplace(L, person(L, "lee", "Lee"));
    l.tasks.emplace(T3, task(T3, G, L, A, 8));
    // The body says both stopped and failed, so the expected " failed" on message 7 shows which of
    // the two wins.
    const std::string closes_T2 = R"({"text":"done","closes":)" + q(T2) + R"(,"stopped":true,"failed":true})";
    l.history(G,
              {
                  message(1, G, K, "hi", "2026-03-01T09:00:00Z"),
                  message(2, G, K, "again", "2026-03-01T09:01:00Z"),
                  added(3, G, P, L),
                  message(4, G, K, "after the line", "2026-03-01T09:30:00Z"),
                  step(5, T2, R"({"type":"tool_call","id":"s1","title":"read"})"),
                  step(6, T2, R"({"type":"tool_call","id":"s2","status":"completed"})"),
                  event(EventKind::Message, 7, G, A, closes_T2, "2026-03-02T10:00:00Z"),
                  step(8, T2, R"({"type":"tool_call_update","id":"s1","title":"read file"})"),
                  message(9, G, P, "morning", "2026-03-03T08:00:00Z"),
                  message(10, G, P, "again", "2026-03-03T08:05:00Z"),
                  removed(11, G, K, K, "2026-03-03T09:00:00Z"),
                  removed(12, G, P, A, "2026-03-03T09:00:00Z"),
                  message(13, G, P, "after the lines", "2026-03-03T09:10:00Z"),
                  step(14, T1, R"({"type":"tool_call","id":"x","title":"plan it","status":"completed"})"),
                  step(15, T1, R"({"type":"tool_call_update","id":"x","status":"pending"})"),
                  step(16, T1, R"({"type":"tool_call_update","status":"failed"})"),
                  step(17, T1, R"({"type":"tool_call_update","id":"nope","status":"failed"})"),
                  step(18, T1, R"({"type":"tool_call","id":"y","title":"write"})"),
                  step(19, T1, R"({"type":"tool_call","id":"y","title":"write twice"})"),
                  step(20, T1, R"({"type":"tool_call_update","id":"y","status":"completed"})"),
                  step(21, T1, R"({"type":"plan","id":"y","status":"failed"})"),
                  step(22, T1, "5"),
                  event(EventKind::TaskStarted, 23, G, A),
                  event(EventKind::MemberChanged, 24, G, A, R"({"moved":"x"})"),
              },
              false);
    // Typed text comes as a Delta frame rather than as an event of the thread, and shows up as
    // 'Hel' in T1's turn.
    l.frame(wire::Frame{wire::Frame::Delta{G, T1, "Hel"}}, std::nullopt);
    return l;
}

// Message 4 does not follow message 2, though Kit wrote both, because a line stands between them;
// message 13 is cut off from 10 in the same way. Events 14 to 24 carry the time of 1 March yet
// bring no new heading, since they make no entry of their own.
TEST(LedgerItems, ATimelineFromHeadingsToOpenTurns) {
    Zone zone("UTC0");
    const auto items = timeline().items(G, at("2026-03-03T12:00:00Z"));
    // In message 7 the call s1 takes its new title from step 8, told after the message, and counts
    // as failed because it was unfinished when its turn failed; s2 has no title and reads "tool".
    // In T1 the pending update sets x back to running, while the updates with no id or an unknown
    // one, the plan and the bare number change nothing. The second call with id y is a new mark,
    // and the later update completes the first of the two.
    const std::vector<std::string> want = {
        "== Sunday, 1 March",
        "09:00 K #1 hi",
        "09:01 K #2 again follows",
        "-- you added Lee",
        "09:30 K #4 after the line",
        "== Yesterday",
        "10:00 A #7 done failed [read file:failed, tool:completed]",
        "== Today",
        "08:00 P #9 morning mine",
        "08:05 P #10 again mine follows",
        "-- Kit left",
        "-- you removed ada",
        "09:10 P #13 after the lines mine",
        "turn T1 'Hel' [plan it:running, write:completed, write twice:running]",
        "turn T3 ''",
    };
    EXPECT_EQ(shown(items), want);
}

// The same ledger is read under two zones, so days and clock times must be worked out when the
// items are made, not when the events come in. In UTC the second message starts a new day and so
// does not follow the first, though Kit wrote both.
TEST(LedgerItems, DayHeadingsFollowTheLocalZone) {
    Ledger l = filled();
    l.history(G,
              {message(1, G, K, "late", "2026-03-01T23:59:00Z"), message(2, G, K, "early", "2026-03-02T00:01:00Z"),
               message(3, G, K, "skewed", "2026-03-03T05:00:00Z")},
              false);
    // This is 07:00 on 2 March in the zone five hours behind, so "today" is the 2nd in both cases.
    const auto now = at("2026-03-02T12:00:00Z");
    struct Case {
        const char* tz;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"UTC0",
         {"== Yesterday", "23:59 K #1 late", "== Today", "00:01 K #2 early", "== Tuesday, 3 March", "05:00 K #3 skewed",
          "turn T1 ''"}},
        // Five hours behind: both first messages fall on the evening of the 1st, and the third,
        // a day after now, still gets its date rather than a name.
        {"ABC5",
         {"== Yesterday", "18:59 K #1 late", "19:01 K #2 early follows", "== Tuesday, 3 March", "00:00 K #3 skewed",
          "turn T1 ''"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        // The zone has to be in place before items() runs, and it is put back at the end of each
        // round.
        Zone zone(c.tz);
        EXPECT_EQ(shown(l.items(G, now)), c.want);
    }
}

TEST(LedgerItems, EachEventUsesTheOffsetInForceAtItsOwnTime) {
    // New York's rules: summer time starts on 8 March 2026 at 07:00 UTC.
    Zone zone("EST5EDT,M3.2.0,M11.1.0");
    // 04:30 UTC is still winter time, five hours behind, so it falls at 23:30 on the 7th. With the
    // summer offset that holds at `now` it would be 00:30 on the 8th, under the wrong heading.
    // 07:30 UTC is past the change and reads 03:30, four hours behind.
    Ledger l = filled();
    l.history(G,
              {message(1, G, K, "winter", "2026-03-08T04:30:00Z"), message(2, G, K, "summer", "2026-03-08T07:30:00Z"),
               message(3, G, K, "two back", "2026-03-06T12:00:00Z")},
              false);
    // The third message is older than the others but has the highest number, so its heading comes
    // last: entries go by number, and a heading is made where the day differs from that of the
    // entry before, even when it goes back.
    EXPECT_EQ(shown(l.items(G, at("2026-03-08T12:00:00Z"))),
              (std::vector<std::string>{"== Yesterday", "23:30 K #1 winter", "== Today", "03:30 K #2 summer",
                                        "== Friday, 6 March", "07:00 K #3 two back", "turn T1 ''"}));
}

// Open turns come from the tasks and not from the thread, so G shows T1 before any history has
// been read, while D, with no task, shows nothing.
TEST(LedgerItems, NothingButTurnsWithoutAThread) {
    Zone zone("UTC0");
    Ledger l = filled();
    const auto now = at("2026-03-02T12:00:00Z");
    EXPECT_EQ(shown(l.items(G, now)), (std::vector<std::string>{"turn T1 ''"}));
    EXPECT_TRUE(l.items(D, now).empty());
    // With nobody signed in, Pat's own message is no longer marked as mine.
    l.me.reset();
    l.history(D, {message(1, D, P, "hi", "2026-03-02T10:00:00Z")}, false);
    EXPECT_EQ(shown(l.items(D, now)), (std::vector<std::string>{"== Today", "10:00 P #1 hi"}));
}

// A message follows when the entry just before it is a message by the same actor on the same day.
// Message 7 follows 1 across five events that make no entry, though those are dated a day later,
// and 9 does not follow 7 because Pat's message stands between.
TEST(LedgerItems, WhoFollowsWhom) {
    Zone zone("UTC0");
    Ledger l = filled();
    const std::string stopped = R"({"text":"halted","stopped":true})";
    l.history(G,
              {
                  message(1, G, K, "a", "2026-03-02T09:00:00Z"),
                  // Events that make no entry leave the tracking as it was.
                  event(EventKind::TaskStarted, 2, G, A, "null", "2026-03-03T09:00:00Z"),
                  step(3, T1, R"({"type":"tool_call","title":"look"})", "2026-03-03T09:00:00Z"),
                  event(EventKind::MemberChanged, 4, G, K, "[]", "2026-03-03T09:00:00Z"),
                  event(EventKind::ActorChanged, 5, G, K, "null", "2026-03-03T09:00:00Z"),
                  event(EventKind::Other, 6, G, K, "null", "2026-03-03T09:00:00Z"),
                  message(7, G, K, "b", "2026-03-02T09:01:00Z"),
                  message(8, G, P, "c", "2026-03-02T09:02:00Z"),
                  message(9, G, K, "d", "2026-03-02T09:03:00Z"),
                  event(EventKind::Message, 10, G, K, stopped, "2026-03-02T09:04:00Z"),
              },
              false);
    // The step without an id still makes a mark on T1, and a message that was stopped follows like
    // any other.
    EXPECT_EQ(
        shown(l.items(G, at("2026-03-02T12:00:00Z"))),
        (std::vector<std::string>{"== Today", "09:00 K #1 a", "09:01 K #7 b follows", "09:02 P #8 c mine",
                                  "09:03 K #9 d", "09:04 K #10 halted follows stopped", "turn T1 '' [look:running]"}));
}

// T1 and T3 were both opened at 8, so the smaller id goes first. T2 has an id between theirs but
// was opened at 12 and comes last, which shows that the number counts before the id.
TEST(LedgerItems, OpenTurnsByOpeningNumberThenById) {
    Zone zone("UTC0");
    Ledger l = filled(); // T1 opened at 8
    l.tasks.emplace(T3, task(T3, G, K, A, 8));
    l.tasks.emplace(id(90), task(id(90), G, K, A, 3));
    l.tasks.emplace(T2, task(T2, G, K, A, 12));
    l.tasks.emplace(id(91), task(id(91), D, K, A, 1)); // another conversation's
    std::vector<std::string> got;
    // std::get throws if an entry is not a turn, so this also checks that nothing else is listed
    // while G has no thread.
    for (const auto& item : l.items(G, at("2026-03-02T12:00:00Z")))
        got.push_back(label(std::get<Item::Turn>(item.value).task.id));
    EXPECT_EQ(got, (std::vector<std::string>{id(90).to_string(), "T1", "T3", "T2"}));
}

// The body is valid JSON but an array, with no text to find. The message keeps its place, time and
// author, and the expected string ends in the space that shown() puts before the text.
TEST(LedgerItems, AMessageWithAnUnreadableBodyShowsNoText) {
    Zone zone("UTC0");
    Ledger l = filled();
    l.history(G, {event(EventKind::Message, 1, G, K, "[1,2]", "2026-03-02T10:00:00Z")}, false);
    EXPECT_EQ(shown(l.items(G, at("2026-03-02T12:00:00Z"))),
              (std::vector<std::string>{"== Today", "10:00 K #1 ", "turn T1 ''"}));
}

// A kept timeline followed after each change gives what a new reading of the whole thread gives,
// and the entries before the index it returns are the ones it held before.
TEST(LedgerItems, AFollowedTimelineMatchesAFullReadingAfterEachChange) {
    // The guard also covers the plain setenv calls further down: whatever they leave in TZ, the
    // earlier value comes back when the test ends.
    Zone zone("UTC0");
    const std::string opens_T2 = R"({"text":"ada, look","opens":[{"task":)" + q(T2) + R"(,"assignee":)" + q(A) + "}]}";
    const std::string closes_T2 = R"({"text":"looked","closes":)" + q(T2) + "}";
    const std::string closes_T2_again = R"({"text":"late","closes":)" + q(T2) + R"(,"failed":true})";
    // Makes a change that feeds one event to the ledger as a frame. The event is captured by value
    // because the function is kept in the table and runs long after this call has returned.
    const auto put = [](wire::Event e) { return [e](Ledger& l) { l.frame(frame(e), G); }; };
    // `now` is stored with each change, so that a step can also move the clock and with it the
    // words "Today" and "Yesterday".
    struct Change {
        std::function<void(Ledger&)> apply;
        const char* now = "2026-03-02T12:00:00Z";
    };
    struct Case {
        const char* name;
        std::vector<wire::Event> history;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"a new day",
         {message(1, G, K, "hi", "2026-03-01T09:00:00Z")},
         {{put(message(2, G, K, "late", "2026-03-01T23:59:00Z"))},
          {put(message(3, G, K, "after midnight", "2026-03-02T00:01:00Z"))},
          {put(message(4, G, P, "mine", "2026-03-02T00:02:00Z"))},
          {put(message(5, G, P, "mine again", "2026-03-02T00:03:00Z"))},
          // Midnight passes for `now`: yesterday's heading is no longer today's.
          {put(message(6, G, K, "next day", "2026-03-03T08:00:00Z")), "2026-03-03T12:00:00Z"}}},
        {"members come and go",
         {message(1, G, K, "hi", "2026-03-02T09:00:00Z")},
         {{put(added(2, G, P, L, "2026-03-02T09:01:00Z"))},
          {put(message(3, G, K, "welcome", "2026-03-02T09:02:00Z"))},
          {put(message(4, G, K, "again", "2026-03-02T09:03:00Z"))},
          {put(removed(5, G, K, K, "2026-03-02T09:04:00Z"))},
          {put(removed(6, G, P, L, "2026-03-02T09:05:00Z"))},
          {put(message(7, G, P, "quiet now", "2026-03-02T09:06:00Z"))},
          // Someone a line names becomes known, is renamed, or the person is no longer known: the
          // lines and own messages read differently.
          {[](Ledger& l) { l.actors.emplace(L, person(L, "lee", "Lee")); }},
          {[](Ledger& l) { l.actors.at(L).name = "Leigh"; }},
          {[](Ledger& l) { l.me.reset(); }}}},
        {"a turn's steps",
         {message(1, G, K, "hi", "2026-03-02T09:00:00Z")},
         {{put(event(EventKind::Message, 2, G, P, opens_T2, "2026-03-02T09:01:00Z"))},
          {put(step(3, T2, R"({"type":"tool_call","id":"s1","title":"read"})"))},
          {put(step(4, T2, R"({"type":"tool_call_update","id":"s1","status":"completed"})"))},
          {put(step(5, T2, R"({"type":"tool_call","id":"s2","title":"write"})"))},
          {[](Ledger& l) {
              // This adds no event to the thread, so a follower that looked only for new events
              // would miss the typed text.
              l.frame(wire::Frame{wire::Frame::Delta{G, T2, "Wri"}}, G);
          }},
          {put(event(EventKind::TaskStarted, 6, G, A, "null", "2026-03-02T09:02:00Z"))},
          {put(event(EventKind::Message, 7, G, A, closes_T2, "2026-03-02T09:03:00Z"))},
          // A step told after the message that closed its turn shows in that message.
          {put(step(8, T2, R"({"type":"tool_call_update","id":"s2","status":"completed"})"))},
          {put(message(9, G, P, "thanks", "2026-03-02T09:04:00Z"))},
          {put(event(EventKind::Message, 10, G, A, closes_T2_again, "2026-03-02T09:05:00Z"))},
          {put(step(11, T1, R"({"type":"tool_call","id":"t","title":"plan"})"))},
          {[](Ledger& l) { l.tasks.erase(T1); }}}},
        {"numbers out of order, twice, and an older page",
         {message(4, G, K, "four", "2026-03-02T09:04:00Z"), message(6, G, K, "six", "2026-03-02T09:06:00Z")},
         {{put(message(5, G, P, "five, late", "2026-03-02T09:05:00Z"))},
          {put(message(6, G, K, "six, told again", "2026-03-02T09:06:00Z"))},
          {put(message(7, G, K, "seven", "2026-03-02T09:07:00Z"))},
          {[](Ledger& l) { l.history(G, {message(1, G, K, "one", "2026-03-01T09:01:00Z")}, false); }},
          {put(message(8, G, K, "eight", "2026-03-02T09:08:00Z"))},
          {[](Ledger&) { setenv("TZ", "ABC5", 1); }},
          {put(message(9, G, K, "nine", "2026-03-02T09:09:00Z"))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One case moves TZ to ABC5 on its way, so every case sets the zone again before it
        // begins.
        setenv("TZ", "UTC0", 1);
        Ledger l = filled();
        l.history(G, c.history, false);
        // The kept timeline starts with no entries, so the first follow has to build them all and
        // returns 0, the index of the first new one.
        ledger::Timeline kept{G, {}, {}};
        EXPECT_EQ(l.follow(kept, at("2026-03-02T12:00:00Z")), 0u);
        EXPECT_EQ(kept.items, l.items(G, at("2026-03-02T12:00:00Z")));
        for (std::size_t n = 0; n < c.changes.size(); ++n) {
            SCOPED_TRACE("change " + std::to_string(n));
            // A copy is needed because follow() rewrites the kept entries in place, and the checks
            // below compare old with new.
            const std::vector<Item> before = kept.items;
            // The same kept timeline goes through all the changes of a case, so a mistake left by
            // one change would also spoil the checks of the next.
            c.changes[n].apply(l);
            const std::size_t from = l.follow(kept, at(c.changes[n].now));
            const std::vector<Item> full = l.items(G, at(c.changes[n].now));
            // The text is compared first because a difference in it is easy to read in the output.
            // The comparison of the entries themselves then covers what the text leaves out, such
            // as the rest of a turn's task.
            EXPECT_EQ(shown(kept.items), shown(full));
            ASSERT_EQ(kept.items, full);
            // The entries before `from` are as they were; the one at `from` is new or changed.
            ASSERT_LE(from, full.size());
            // at() throws if the index claims more unchanged entries than there were before the
            // change.
            for (std::size_t i = 0; i < from; ++i) EXPECT_EQ(before.at(i), full[i]) << i;
            // The index must also be tight. Returning 0 each time would pass the loop above, but
            // fails here whenever the first entry has not changed.
            if (from < full.size() && from < before.size()) EXPECT_NE(before[from], full[from]);
            // An index at the very end says that no entry is new or different. Then either nothing
            // changed or entries fell off the end, as when the last open turn is erased, so the
            // old list can't have been the shorter one.
            if (from == full.size()) EXPECT_GE(before.size(), full.size());
        }
    }
}

} // namespace
