// The timeline of an open conversation: how its rows sit, what its frame holds, and that a change
// of the ledger touches only the rows it concerns.
#include "timeline_fixture.hpp"

#include "glass/plate/look.hpp"
#include "view/timeline/timeline.hpp"

#include <engine/text/long_text.hpp>

#include <ctime>

namespace view_test {
namespace {

using namespace engine::ui;
using view::RowKey;

// One open conversation holds five messages, and each row is checked for its gap, its exact texts
// and the side its bubble sits on. A message by the same author as the one before it is a
// follow-on: 2 follows 1 and 4 follows 3, so both expect a gap of 3 where a new author gets 12.
TEST_F(TimelineViews, FollowOnMessagesSitCloserAndOwnBubblesOnTheRight) {
    open_launch({said(1, ANN, "Morning all"), said(2, ANN, "Plan is up"), said(3, ME, "Thanks"), said(4, ME, "Reading"),
                 said(5, ANN, "Great")});
    // The texts are compared whole and in tree order, so a stray avatar, name or time in a
    // follow-on row fails the case just as a missing one does.
    struct Case {
        std::int64_t seq;
        float gap;
        bool right;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {1, 12, false, {"AL", "Ann Lee", "12:00", "Morning all"}}, // avatar initial, header, bubble
        {2, 3, false, {"Plan is up"}},                             // no avatar, no header
        {3, 12, true, {"Thanks", "12:01"}},
        {4, 3, true, {"Reading"}}, // no time under it
        {5, 12, false, {"AL", "Ann Lee", "12:02", "Great"}},
    };
    setenv("TZ", "UTC", 1);
    const auto region_box = box(timeline());
    for (const Case& c : cases) {
        const Entity r = message_row(c.seq);
        ASSERT_TRUE(r) << c.seq;
        EXPECT_EQ(world().get<Style>(r)->padding.top, Val::px(c.gap)) << c.seq;
        EXPECT_EQ(texts(r), c.texts) << c.seq;
        // The bubble: the one plate of the row.
        const auto plates = under<velmor_client::glass::plate::Plate>(r);
        ASSERT_FALSE(plates.empty()) << c.seq;
        const auto bubble = box(plates.back());
        // A box is left, top, width, height, so left plus width gives a right edge. The room is
        // the distance from the bubble's right edge to the timeline's.
        const float right_room = region_box[0] + region_box[2] - (bubble[0] + bubble[2]);
        const float left_room = bubble[0] - region_box[0];
        if (c.right) {
            EXPECT_NEAR(right_room, 14, 1) << c.seq;
        } else {
            // The left side is pinned exactly, while the right only has to leave clear space,
            // since the bubble's width depends on its text.
            EXPECT_GT(right_room, 100) << c.seq;
            // The bubble starts 54 pixels in, and row 2, which has no avatar, is held to the same
            // figure. Follow-on bubbles therefore stay in line with the first one.
            EXPECT_NEAR(left_room, 14 + 30 + 10, 1) << c.seq;
        }
    }
}

TEST_F(TimelineViews, EarlierMessagesOnlyWhileTheThreadHasMore) {
    // `more` goes in with the page; `earlier` and `empty_line` are what must show for it. The last
    // case has more to read but no events, and expects the empty line without the button.
    struct Case {
        const char* name;
        std::vector<wire::Event> events;
        bool more;
        bool earlier;
        bool empty_line;
    };
    const Case cases[] = {
        {"more", {said(1, ANN, "hi")}, true, true, false},
        {"all read", {said(1, ANN, "hi")}, false, false, false},
        {"empty with more", {}, true, false, true},
    };
    for (const Case& c : cases) {
        // The framework sets up once per test, not once per case. Tearing down first keeps the
        // calls paired, because the framework's own teardown still follows the last case.
        TearDown();
        SetUp();
        open_launch(c.events, c.more);
        if (c.events.empty()) {
            // No open turn either: nothing at all to show.
            state().ledger.tasks.clear();
            // The tasks were cleared directly in the ledger and not through an update, so the
            // timeline has to be marked for redrawing by hand.
            state().dirty_timeline = true;
            frames();
        }
        const auto shown = texts(timeline());
        const auto has = [&](const std::string& t) { return std::find(shown.begin(), shown.end(), t) != shown.end(); };
        EXPECT_EQ(has("Earlier messages"), c.earlier) << c.name;
        EXPECT_EQ(has("Nothing said here yet"), c.empty_line) << c.name;
        if (c.earlier) {
            // It asks for the page before the oldest event.
            for (Entity e : under<app::Tap>(timeline()))
                if (*world().get<app::Tap>(e) == Tap{Tap::Earlier{}}) click(e);
            const auto sent = drain(link_end->commands);
            // Exactly one command may come out: a click that asked twice, or other traffic left in
            // the channel, fails here before the first entry is read.
            ASSERT_EQ(sent.size(), 1u) << c.name;
            const auto* page = std::get_if<link::Command::Page>(&sent[0].value);
            ASSERT_TRUE(page) << c.name;
            // The only event has seq 1, so the request must carry 1 as its bound.
            EXPECT_EQ(page->before, std::optional<std::int64_t>(1));
        }
    }
}

TEST_F(TimelineViews, ATypingDeltaKeepsItsTextNodeAndEveryRow) {
    open_launch({said(1, ANN, "Fox, summarise the plan")});
    // This is a copy taken before anything streams, which makes the comparison at the end one of
    // old rows against new.
    const auto live = rows().live;
    const Entity turn = row({RowKey::Turn, 0, TASK});
    ASSERT_TRUE(turn);
    const auto typing = under<view::Typing>(turn);
    ASSERT_EQ(typing.size(), 1u);
    // The ellipsis stands in until the first delta, which replaces it. Later deltas are appended,
    // so "The plan has" and " three parts" join without the ellipsis in front.
    EXPECT_EQ(world().get<TextBlock>(typing[0])->text, "…");
    stream(wire::Frame{wire::Frame::Delta{LAUNCH, TASK, "The plan has"}});
    stream(wire::Frame{wire::Frame::Delta{LAUNCH, TASK, " three parts"}});
    // The entity was looked up before the deltas came. Reading the new text through it shows that
    // the node was updated in place.
    EXPECT_EQ(world().get<TextBlock>(typing[0])->text, "The plan has three parts");
    EXPECT_EQ(rows().live, live);
}

TEST_F(TimelineViews, AToolCallStepRedrawsItsTurnRowAndNothingElse) {
    open_launch({said(1, ANN, "Fox, summarise the plan"), said(2, ME, "Please")});
    const auto live = rows().live;
    const Entity turn = row({RowKey::Turn, 0, TASK});
    ASSERT_TRUE(turn);
    stream(wire::Frame{step(3, TASK, "s1", "read plan.md", "in_progress")});
    const Entity redrawn = row({RowKey::Turn, 0, TASK});
    // Unlike a typing delta, a step replaces the row: the same key now leads to another entity and
    // the old one is dead.
    EXPECT_NE(redrawn, turn);
    EXPECT_FALSE(world().alive(turn));
    const auto shown = texts(redrawn);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "read plan.md"), shown.end());
    for (Entity e : live) EXPECT_EQ(world().alive(e), e != turn);
    auto now = rows().live;
    // The one row that may differ is taken out of both lists. What remains must match in order as
    // well as in content.
    std::erase(now, redrawn);
    auto before = live;
    std::erase(before, turn);
    EXPECT_EQ(now, before);
}

// The runner of an agent that answers here leaves: in the next frame the turn's row says what the
// sidebar says (cut off, and no Stop once a stop was asked). A frame about another runner draws
// no row of the timeline again.
TEST_F(TimelineViews, ATurnRowFollowsItsRunnerLeavingAndNoOtherRunner) {
    struct Case {
        const char* label;
        bool stop_asked;
        bool seen_before; // the runner's frame says when it was last seen: just now
    };
    for (const Case& c : {Case{"working", false, false}, Case{"stopping", true, false}, Case{"working", false, true}}) {
        TearDown();
        SetUp();
        open_launch({said(1, ANN, "Fox, summarise the plan")});
        velmor_client::ledger::Ledger& ledger = state().ledger;
        // The turn's fate depends on its agent's runner, so Fox is tied to BOX here and the other
        // two runners have no bearing on this row.
        ledger.actors.at(FOX).runner = BOX;
        wire::Task& task = ledger.tasks.at(TASK);
        task.state = wire::TaskState::Running;
        // A set `stop_seq` is what marks a stop as asked; the row then reads "stopping" and loses
        // its button.
        if (c.stop_asked) task.stop_seq = 1;
        // Both views read the ledger that was just edited by hand, and the sidebar's list is
        // checked at the end too.
        state().dirty_timeline = state().dirty_sidebar = true;
        frames();
        const auto has = [](const std::vector<std::string>& all, const std::string& t) {
            return std::find(all.begin(), all.end(), t) != all.end();
        };
        const Entity turn = row({RowKey::Turn, 0, TASK});
        ASSERT_TRUE(turn) << c.label;
        ASSERT_TRUE(has(texts(turn), c.label)) << c.label;
        EXPECT_EQ(has(texts(turn), "Stop"), !c.stop_asked) << c.label;

        const auto runner = [](Uuid id, std::string name, bool here,
                               std::optional<wire::DateTime> last_seen = std::nullopt) {
            return wire::Frame{wire::Runner{id, std::move(name), std::nullopt, last_seen, here, std::nullopt}};
        };
        const auto live = rows().live;
        // One unrelated runner is present and one is away, so neither kind of news may touch the
        // rows.
        stream(runner(SHARED, "Shared", true));
        stream(runner(ANNS_BOX, "ann-box", false));
        EXPECT_EQ(rows().live, live) << c.label;
        EXPECT_TRUE(world().alive(turn)) << c.label;

        // With no last-seen time the text ends "has never connected"; with the current time it
        // ends "left now".
        const auto left_at = c.seen_before ? std::optional(wire::DateTime{std::time(nullptr), 0}) : std::nullopt;
        stream(runner(BOX, "box", false, left_at));
        const std::string said =
            std::string("was answering @me when runner box ") + (c.seen_before ? "left now" : "has never connected");
        const Entity redrawn = row({RowKey::Turn, 0, TASK});
        ASSERT_TRUE(redrawn) << c.label;
        const auto shown = texts(redrawn);
        EXPECT_TRUE(has(shown, "cut off")) << c.label;
        EXPECT_TRUE(has(shown, said)) << c.label;
        // Being cut off does not take the button away. It is missing only where a stop had already
        // been asked.
        EXPECT_EQ(has(shown, "Stop"), !c.stop_asked) << c.label;
        EXPECT_TRUE(has(texts(region(Region::List)), said)) << c.label;
        // Only the turn's own row was drawn again.
        for (Entity e : live) EXPECT_EQ(world().alive(e), e != turn) << c.label;
    }
}

TEST_F(TimelineViews, OnlyRowsNearTheViewExistAndThePinnedEndHoldsAsRowsAreAppended) {
    std::vector<wire::Event> events;
    for (std::int64_t seq = 1; seq <= 400; ++seq)
        events.push_back(said(seq, seq % 3 == 0 ? ME : ANN, "message number " + std::to_string(seq)));
    open_launch(events);
    // There are more items than the 400 messages because other entries, such as the day's header,
    // are items too. Items cover the whole thread, while live rows cover only what is near the
    // view.
    const std::size_t count = rows().timeline.items.size();
    EXPECT_GT(count, 400u);
    EXPECT_LT(rows().live.size(), 80u);
    EXPECT_TRUE(message_row(400));
    EXPECT_FALSE(message_row(1));
    EXPECT_LE(from_end(), 24);

    for (std::int64_t seq = 401; seq <= 420; ++seq) {
        std::map<std::int64_t, Entity> before;
        // The twelve rows before the new one are noted, 389 to 400 for the first append. They must
        // all be live and keep their entities afterwards.
        for (std::int64_t near = seq - 12; near < seq; ++near) before[near] = message_row(near);
        stream(wire::Frame{said(seq, seq % 2 ? ANN : ME, "appended " + std::to_string(seq))});
        const Entity added = message_row(seq);
        ASSERT_TRUE(added) << seq;
        EXPECT_LE(from_end(), 24) << seq;
        const auto view = box(timeline());
        const auto last = box(added);
        // With the check below, this puts the whole new row inside the view, allowing one pixel
        // for rounding.
        EXPECT_LE(last[1] + last[3], view[1] + view[3] + 1) << seq;
        EXPECT_GT(last[1], view[1]) << seq;
        // Appended, not rebuilt: the rows near the end kept their nodes.
        for (const auto& [near, e] : before) {
            ASSERT_TRUE(e) << near;
            EXPECT_EQ(message_row(near), e) << near;
        }
    }

    // Scrolled to the top, the first rows come alive and the last ones go.
    world().get_mut<ScrollPosition>(timeline())->offset.y = 0;
    frames(3);
    EXPECT_TRUE(message_row(1));
    EXPECT_FALSE(message_row(420));
    EXPECT_LT(rows().live.size(), 80u);
    // The first entry, the day's header, starts the content; the first message follows it.
    const Entity day = row({RowKey::Day, 1, {}});
    ASSERT_TRUE(day);
    const auto first = box(day);
    EXPECT_NEAR(first[1], box(timeline())[1], 1);
    EXPECT_NEAR(box(message_row(1))[1], first[1] + first[3], 1);
}

TEST(Greeting, PartOfTheDayAndFirstWord) {
    struct Case {
        std::int64_t seconds;
        const char* part;
    };
    // The cases sit on both sides of each change: 4:59:59 is still evening and 5:00 is morning,
    // 11:59:59 is morning and 12:00 afternoon, 17:59:59 is afternoon and 18:00 evening.
    const Case parts[] = {{4 * 3600 + 59 * 60 + 59, "Good evening"},
                          {18 * 3600, "Good evening"},
                          {5 * 3600, "Good morning"},
                          {11 * 3600 + 59 * 60 + 59, "Good morning"},
                          {12 * 3600, "Good afternoon"},
                          {17 * 3600 + 59 * 60 + 59, "Good afternoon"}};
    for (const Case& c : parts) EXPECT_EQ(velmor_client::view::part_of_day(c.seconds), c.part) << c.seconds;
    EXPECT_EQ(velmor_client::view::first_word("  Ann Lee"), "Ann");
    EXPECT_EQ(velmor_client::view::first_word(""), "");
    // A name of blanks only has no first word and comes back unchanged, while blanks before a real
    // word are skipped.
    EXPECT_EQ(velmor_client::view::first_word("   "), "   ");
}

// Prose of about `bytes` bytes in paragraphs of forty words.
std::string prose(std::size_t bytes) {
    const char* words[] = {"the", "plan", "has", "three", "parts,", "and", "a", "runner", "checks", "each", "one"};
    std::string s;
    // The size is tested before each word, so the result reaches `bytes` and may pass it by a few
    // characters. Each word brings its separator, so repeated pieces join without running words
    // together.
    for (int i = 0; s.size() < bytes; ++i) {
        // The order is scrambled but fixed: i = 0, 1, 2, 3 picks indexes 0, 7, 3, 0, giving "the
        // runner three the". Runs of the test therefore see the same text.
        s += words[(i * 7 + i / 3) % 11];
        s += i % 40 == 39 ? "\n" : " ";
    }
    return s;
}

// A turn's typing that streams in keeps the same lines a whole layout of it has, made from the
// lines it had, and once long, its lines only (its glyphs are placed when its lines show).
TEST_F(TimelineViews, StreamedTypingGrowsItsOwnLinesAndKeepsLinesOnlyOnceLong) {
    open_launch({said(1, ANN, "Fox, summarise the plan")});
    auto& text = *world().resource<engine::UiText>().system;
    const std::string piece = prose(1024);
    std::size_t streamed = 0;
    // The counts add up within one turn: 4, then 44, then 204 pieces of about a kilobyte, with the
    // layout checked after each round.
    for (const std::size_t pieces : {4, 40, 160}) {
        for (std::size_t i = 0; i < pieces; ++i) stream(wire::Frame{wire::Frame::Delta{LAUNCH, TASK, piece}});
        streamed += pieces;
        const Entity turn = row({RowKey::Turn, 0, TASK});
        ASSERT_TRUE(turn);
        const auto typing = under<view::Typing>(turn);
        ASSERT_EQ(typing.size(), 1u);
        const auto* block = world().get<TextBlock>(typing[0]);
        ASSERT_EQ(block->text.size(), streamed * piece.size());
        const auto& grown = node(typing[0]).text_layout;
        ASSERT_TRUE(grown);
        // The expectation is computed from the engine's own threshold, so it follows that constant
        // if it changes.
        EXPECT_EQ(engine::text::lines_only(*grown), block->text.size() >= engine::text::long_text_bytes);
        // The reference layout must use the block's own font, breaking and justification, or its
        // lines could differ for reasons unrelated to streaming.
        engine::text::LayoutRequest whole_request;
        whole_request.font = block->font;
        whole_request.line_break = block->line_break;
        whole_request.justify = block->justify;
        const auto& n = node(typing[0]);
        // The text wraps inside the node, so padding and border come off its width before the two
        // layouts can be compared.
        whole_request.max_width = n.computed.size.x - n.computed.padding[0] - n.computed.padding[1] -
                                  n.computed.border[0] - n.computed.border[1];
        const auto whole = text.layout(block->text, whole_request);
        // Equal counts are required first, because the loop indexes both lists with the same k.
        ASSERT_EQ(whole.lines.size(), grown->lines.size()) << streamed;
        for (std::size_t k = 0; k < whole.lines.size(); ++k) {
            ASSERT_EQ(whole.lines[k].start_byte, grown->lines[k].start_byte) << streamed << " line " << k;
            ASSERT_EQ(whole.lines[k].end_byte, grown->lines[k].end_byte) << streamed << " line " << k;
        }
    }
}

} // namespace
} // namespace view_test
