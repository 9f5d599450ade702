// What the timeline says, word for word: how a turn ended, the footer of a turn under way with
// its Stop and its pulse, the short screens while nothing is open or the client connects, the
// greeting's cards, and the notice closing a group the person is no longer in.
#include "timeline_fixture.hpp"

#include "glass/card/card.hpp"
#include "glass/plate/look.hpp"
#include "theme/palette.hpp"
#include "theme/pulse.hpp"

#include <engine/ui/color.hpp>

namespace view_test {
namespace {

using namespace engine::ui;
using view::RowKey;

// An event of a conversation other than "launch-plan".
wire::Event in(wire::Event e, Uuid conversation) {
    e.conversation = conversation;
    return e;
}

// The agent's message that closes its turn, ended as stopped or failed (or neither).
wire::Event closing(std::int64_t seq, std::string text, bool stopped, bool failed) {
    wire::Event e = said(seq, FOX, "");
    wire::Json::Object body{{"text", wire::Json(std::move(text))}, {"closes", wire::Json(velmor_test::id_text(30))}};
    if (stopped) body.emplace_back("stopped", wire::Json(true));
    if (failed) body.emplace_back("failed", wire::Json(true));
    e.body = wire::Json(std::move(body));
    return e;
}

wire::Event taken_out(std::int64_t seq, Uuid by) {
    wire::Event e = said(seq, by, "");
    e.kind = wire::EventKind::MemberChanged;
    e.body = wire::Json(wire::Json::Object{{"removed", wire::Json(velmor_test::id_text(1))}});
    return e;
}

bool has(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
}

class TimelineTexts : public TimelineViews {
protected:
    // The text node under `top` that reads `text`, or none.
    Entity text_node(Entity top, const std::string& text) {
        for (Entity e : under<TextBlock>(top))
            if (world().get<TextBlock>(e)->text == text) return e;
        return {};
    }
    // Signed in with `conversation` open and its newest page holding `events`.
    void open(Uuid conversation, std::vector<wire::Event> events) {
        link_end.emplace(signed_in());
        app::open_conversation(state(), app::Target{false, conversation});
        link_end->updates.send(link::Update{link::Update::Page{conversation, std::move(events), false}});
        frames(3);
        drain(link_end->commands);
    }
};

TEST_F(TimelineTexts, AMessageThatEndsATurnSaysHowItEnded) {
    struct Case {
        const char* name;
        bool stopped, failed;
        const char* note; // none: no note at all
        bool red;
    };
    const Case cases[] = {
        {"stopped", true, false, "stopped before it finished", false},
        {"failed", false, true, "the turn failed", true},
        {"stopped and failed", true, true, "the turn failed", true},
        {"finished", false, false, nullptr, false},
    };
    setenv("TZ", "UTC", 1);
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        open_launch({said(1, ANN, "Fox, summarise the plan"), closing(2, "Three parts", c.stopped, c.failed)});
        const Entity r = message_row(2);
        ASSERT_TRUE(r) << c.name;
        std::vector<std::string> expected{"F", "Fox", "12:01", "Three parts"};
        if (c.note) expected.push_back(c.note);
        EXPECT_EQ(texts(r), expected) << c.name;
        if (!c.note) continue;
        const Color colour = world().get<TextBlock>(text_node(r, c.note))->color;
        // The failure in the trouble red; a stop in muted ink.
        const Color expected_colour = c.red ? hex(0xD4502F) : Color{0.17f, 0.18f, 0.23f, 0.611f};
        EXPECT_EQ(colour, expected_colour) << c.name;
    }
}

TEST_F(TimelineTexts, ATurnUnderWaySaysWhatItsAgentDoesAndOffersStopUntilAStopIsAsked) {
    struct Case {
        const char* name;
        std::optional<Uuid> runner; // fox's runner
        bool stop_asked;
        bool known; // the ledger knows the assignee
        std::vector<std::string> texts;
        bool stuck;
    };
    const Uuid stranger = id(99);
    const Case cases[] = {
        {"working", BOX, false, true, {"F", "Fox", "working", "…", "answering @me", "Stop"}, false},
        {"asked to stop", BOX, true, true, {"F", "Fox", "stopping", "…", "answering @me, asked to stop"}, false},
        {"runner gone",
         SHARED,
         false,
         true,
         {"F", "Fox", "cut off", "…", "was answering @me when runner Shared has never connected", "Stop"},
         true},
        {"runner gone, stop asked",
         SHARED,
         true,
         true,
         {"F", "Fox", "cut off", "…", "was answering @me when runner Shared has never connected"},
         true},
        // No status to tell: "waiting", and Stop all the same.
        {"someone unknown", BOX, false, false, {"someone", "…", "waiting", "Stop"}, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        open_launch({said(1, ANN, "Fox, summarise the plan")});
        velmor_client::ledger::Ledger& ledger = state().ledger;
        ledger.actors.at(FOX).runner = c.runner;
        wire::Task& task = ledger.tasks.at(TASK);
        task.state = wire::TaskState::Running;
        if (c.stop_asked) task.stop_seq = 2;
        if (!c.known) task.assignee = stranger;
        state().dirty_timeline = true;
        frames();
        const Entity turn = row({RowKey::Turn, 0, TASK});
        ASSERT_TRUE(turn) << c.name;
        EXPECT_EQ(texts(turn), c.texts) << c.name;
        EXPECT_EQ(under<Button>(turn).size(), c.stop_asked ? 0u : 1u) << c.name;
        // The bubble breathes: warm and faint for a stuck turn, in the accent otherwise.
        std::vector<Entity> bubbles;
        for (Entity e : under<velmor_client::theme::Pulse>(turn))
            if (world().has<velmor_client::glass::plate::Plate>(e)) bubbles.push_back(e);
        ASSERT_EQ(bubbles.size(), 1u) << c.name;
        const auto& pulse = *world().get<velmor_client::theme::Pulse>(bubbles[0]);
        Color tint = c.stuck ? velmor_client::theme::kind_fill(2) : hex(0x1C68B5);
        tint.a = 1;
        EXPECT_EQ(pulse.colour, tint) << c.name;
        EXPECT_FLOAT_EQ(pulse.peak, c.stuck ? 0.05f : 0.12f) << c.name;
        EXPECT_FLOAT_EQ(pulse.blur, 16) << c.name;
    }
}

// Before the person is known the timeline says the client connects, and that it is trying to
// reach the Kestrune once the link has failed; the first snapshot brings the greeting.
TEST_F(TimelineTexts, WhileConnectingItSaysWhetherTheKestruneAnswers) {
    auto [cs, cr] = engine::make_channel<link::Command>();
    auto [us, ur] = engine::make_channel<link::Update>();
    state().link.emplace(link::Link{std::move(cs), std::move(ur)});
    LinkEnd end{std::move(cr), std::move(us)};
    state().dialog.reset();
    state().dirty_timeline = true;
    frames();
    EXPECT_TRUE(has(texts(timeline()), "Connecting…"));
    end.updates.send(link::Update{link::Update::Down{"could not reach the Kestrune (is it running?): refused"}});
    frames();
    EXPECT_TRUE(has(texts(timeline()), "Reaching the kestrune…"));
    EXPECT_FALSE(has(texts(timeline()), "Connecting…"));
    end.updates.send(link::Update{link::Update::Snapshot{organization()}});
    frames();
    const auto shown = texts(timeline());
    EXPECT_FALSE(has(shown, "Reaching the kestrune…"));
    EXPECT_TRUE(has(shown, "Who do you want to ask?"));
}

TEST_F(TimelineTexts, TheShortScreensOfTheTimeline) {
    struct Case {
        const char* name;
        app::Target target;
        bool page; // the conversation's history has come
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"someone to write to", {true, BOB}, false, {"Nothing said yet with Bob Stone", "Write below to start."}},
        {"someone unknown", {true, id(99)}, false, {"Nothing said yet with them", "Write below to start."}},
        {"history not read yet", {false, LAUNCH}, false, {"Reading…"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        link_end.emplace(signed_in());
        app::open_conversation(state(), c.target);
        frames(2);
        EXPECT_EQ(texts(timeline()), c.texts) << c.name;
    }
}

// At most eight cards, for the person's own agents first, then the others, each by handle.
TEST_F(TimelineTexts, TheGreetingShowsTheFirstEightAgentsOwnFirst) {
    link_end.emplace(signed_in());
    velmor_client::ledger::Ledger& ledger = state().ledger;
    const std::pair<const char*, std::optional<Uuid>> more[] = {
        {"zed", ME},  {"ant", ANN},          {"bee", std::nullopt}, {"cat", BOB},
        {"dog", ANN}, {"eel", std::nullopt}, {"gnu", std::nullopt}};
    int n = 40;
    for (const auto& [handle, owner] : more) {
        std::string name = handle;
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        ledger.actors[id(n)] = actor(id(n), wire::ActorKind::Agent, handle, name, owner);
        ++n;
    }
    state().dirty_timeline = true;
    frames();
    std::vector<std::string> names;
    for (Entity card : under<velmor_client::glass::card::Card>(timeline())) {
        const auto words = texts(card);
        ASSERT_GE(words.size(), 2u);
        names.push_back(words[1]); // after the avatar's initial
    }
    const std::vector<std::string> expected{"Fox", "Zed", "Ant", "Bee", "Cat", "Dog", "Eel", "Gnu"};
    EXPECT_EQ(names, expected) << "Owl, the ninth, is left out";

    // With no agent at all the greeting still asks, over an empty row.
    std::erase_if(ledger.actors, [](const auto& a) { return a.second.kind == wire::ActorKind::Agent; });
    state().dirty_timeline = true;
    frames();
    EXPECT_TRUE(under<velmor_client::glass::card::Card>(timeline()).empty());
    EXPECT_TRUE(has(texts(timeline()), "Who do you want to ask?"));
}

// A group the person is no longer in ends with who took them out, or that they left.
TEST_F(TimelineTexts, AGroupThePersonIsNoLongerInEndsWithWhyTheyAreOut) {
    const std::string read_on = " You can read what was said while you were in it.";
    struct Case {
        const char* name;
        std::vector<wire::Event> events;
        std::string notice;
    };
    const Case cases[] = {
        {"taken out by Bob",
         {in(said(1, BOB, "Old times"), OLD), in(taken_out(2, BOB), OLD)},
         "Bob Stone took you out of this group." + read_on},
        {"took themselves out",
         {in(said(1, BOB, "Old times"), OLD), in(taken_out(2, ME), OLD)},
         "You left this group." + read_on},
        {"left", {in(said(1, BOB, "Old times"), OLD)}, "You left this group." + read_on},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        open(OLD, c.events);
        const auto shown = texts(timeline());
        ASSERT_FALSE(shown.empty()) << c.name;
        EXPECT_EQ(shown.back(), c.notice) << c.name;
        EXPECT_TRUE(has(shown, "Old times")) << c.name;
    }
    // A group the person is still in has no such notice.
    TearDown();
    SetUp();
    open(LAUNCH, {said(1, ANN, "Morning all")});
    const auto shown = texts(timeline());
    ASSERT_TRUE(has(shown, "Morning all"));
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(),
                             [](const std::string& t) { return t.find("this group") != std::string::npos; }));
}

} // namespace
} // namespace view_test
