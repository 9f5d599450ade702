// The runners panel: the hosting controls by setup and slots, each slot's state (text, dot, buttons
// and the runner's last lines), the organization's other runners with who may revoke them, the
// two-step revoke, and the version line with its protocol warning.
#include "panel_fixture.hpp"

#include "theme/palette.hpp"
#include "theme/pulse.hpp"
#include "view/panels/runners_panel.hpp"

namespace view_test {
namespace {

using engine::Json;
using hosting::SlotState;
using hosting::SlotView;

// Without a runner id the slot's runner stays unset, which is how the cases below get slots that
// have no Settings or Revoke button.
SlotView slot(std::uint32_t n, std::string name, SlotState state, std::optional<Uuid> runner = std::nullopt,
              std::vector<std::string> said = {}) {
    SlotView v;
    v.path = "/tmp/acme.json";
    v.name = std::move(name);
    v.state = std::move(state);
    v.slot = n;
    if (runner) v.runner = runner->to_string();
    v.said = std::move(said);
    return v;
}

// Counts from 1, so the last text shows how many there were; a count of 0 gives no lines.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Opens the panel with a setup in place and no slot reported; each test then reports the slots it
// needs.
class RunnersPanel : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        open(Dialog::Runners{});
    }
    // Sends the runner's and kestrune's version documents as one piece of news and runs frames, so
    // the version line can be read right after.
    void versions(std::optional<Json> runner, std::optional<Json> kestrune) {
        host_end->news.send(hosting::News{hosting::News::Versions{std::move(runner), std::move(kestrune)}});
        frames();
    }
    // Sends a new snapshot in which the signed-in person is a plain member. Before it, the
    // fixture's person may revoke every runner in the org, including the shared one and Ann's.
    void as_member() {
        auto org = organization();
        org->me.person.role = wire::Role::Member;
        link->updates.send(link::Update{link::Update::Snapshot{std::move(org)}});
        frames();
        rebuild();
    }
    // The status dot in the same row as the text.
    Entity dot_beside(const std::string& text) {
        // Climbs two levels from the text to its row and takes the row's first child, so the dot
        // must stay first there. A text that is not shown gives an empty entity, which callers can
        // assert on.
        const Entity line = text_node(text);
        if (!line) return {};
        return children(world().parent(world().parent(line))).front();
    }
};

TEST_F(RunnersPanel, WithoutSetupNothingCanBeHostedButReportedSlotsAreListed) {
    state().hosting_setup.reset();
    report({slot(1, "desk", SlotState{SlotState::Stopped{}})});
    EXPECT_TRUE(shows("This copy of Velmor cannot host agents."));
    EXPECT_FALSE(shows("Nothing is hosted here yet."));
    // Elsewhere a listed slot brings this button with it; without a setup it is withheld even
    // though "desk" is listed.
    EXPECT_FALSE(shows("Add another runner on this computer"));
    EXPECT_TRUE(shows("desk"));
}

TEST_F(RunnersPanel, WithNoSlotOneButtonHostsTheFirstAndTheOrgsRunnersFollow) {
    const auto all = shown();
    // Needs at least five texts on show; the rest belong to the org's other runners.
    const std::vector<std::string> head(all.begin(), all.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Runners",
                        "A runner is a computer that agents run on. Agents you make run on yours, as you, in their own "
                        "folders.",
                        "THIS COMPUTER", "Nothing is hosted here yet.", "Host agents on this computer"}));
    // The "Host agents on this computer" button does the job while there is no slot, with the Tap
    // that hosts slot 1.
    EXPECT_FALSE(shows("Add another runner on this computer"));
    // Mine first, then by name as bytes: capitals before small letters.
    EXPECT_EQ(taps(), (std::vector<Tap>{Tap{Tap::Host{1}}, Tap{Tap::Revoke{BOX}}, Tap{Tap::Revoke{SHARED}},
                                        Tap{Tap::Revoke{ANNS_BOX}}}));
    for (const char* line : {"box", "yours · here", "Shared", "the org's · away", "ann-box", "Ann Lee's · here"})
        EXPECT_TRUE(shows(line)) << line;
    // The same two fills mark a slot: 4 when it is stopped and 3 when it is hosting.
    EXPECT_EQ(world().get<engine::ui::BackgroundColor>(dot_beside("the org's · away"))->color,
              velmor_client::theme::kind_fill(4));
    EXPECT_EQ(world().get<engine::ui::BackgroundColor>(dot_beside("yours · here"))->color,
              velmor_client::theme::kind_fill(3));
}

TEST_F(RunnersPanel, EachSlotStateHasItsTextDotAndButtons) {
    // The taps are the slot's own buttons in order, without those of the other runners that
    // follow.
    struct Case {
        const char* name;
        SlotView view;
        std::string text;
        engine::ui::Color dot;
        bool pulsing;
        std::vector<Tap> taps;
    };
    const auto fill = [](std::uint8_t kind) { return velmor_client::theme::kind_fill(kind); };
    // Shared by the waiting and failed states, and not taken from the palette's kind fills.
    const auto trouble = engine::ui::hex(0xD4502F);
    // An id that no runner in the organization has.
    const Uuid unknown = id(99);
    // The only slot is numbered 2, so a Tap carrying its place in the list instead of its number
    // would fail. Stopped and failed slots offer Host, running and waiting ones Unhost, and one
    // being set up offers nothing. Settings and Revoke need a runner id. A running slot says
    // "Hosting agents" only when the organization lists its runner as here: BOX is, SHARED is
    // away, and an unknown or absent id also reads "Connecting…".
    const std::vector<Case> cases = {
        {"stopped",
         slot(2, "desk", SlotState{SlotState::Stopped{}}, BOX),
         "Stopped",
         fill(4),
         false,
         {Tap{Tap::Host{2}}, Tap{Tap::Settings{2}}, Tap{Tap::Revoke{BOX}}}},
        {"setting up", slot(2, "desk", SlotState{SlotState::SettingUp{}}), "Setting up…", fill(1), true, {}},
        {"running, here",
         slot(2, "desk", SlotState{SlotState::Running{}}, BOX),
         "Hosting agents",
         fill(3),
         false,
         {Tap{Tap::Unhost{2}}, Tap{Tap::Settings{2}}, Tap{Tap::Revoke{BOX}}}},
        {"running, away",
         slot(2, "desk", SlotState{SlotState::Running{}}, SHARED),
         "Connecting…",
         fill(1),
         true,
         {Tap{Tap::Unhost{2}}, Tap{Tap::Settings{2}}, Tap{Tap::Revoke{SHARED}}}},
        {"running, unknown",
         slot(2, "desk", SlotState{SlotState::Running{}}, unknown),
         "Connecting…",
         fill(1),
         true,
         {Tap{Tap::Unhost{2}}, Tap{Tap::Settings{2}}, Tap{Tap::Revoke{unknown}}}},
        {"running, no id",
         slot(2, "desk", SlotState{SlotState::Running{}}),
         "Connecting…",
         fill(1),
         true,
         {Tap{Tap::Unhost{2}}}},
        {"waiting",
         slot(2, "desk", SlotState{SlotState::Waiting{1, {}}}, BOX),
         "Stopped unexpectedly · trying again",
         trouble,
         false,
         {Tap{Tap::Unhost{2}}, Tap{Tap::Settings{2}}, Tap{Tap::Revoke{BOX}}}},
        {"failed",
         slot(2, "desk", SlotState{SlotState::Failed{"The runner program is missing."}}),
         "The runner program is missing.",
         trouble,
         false,
         {Tap{Tap::Host{2}}}},
    };
    for (const Case& c : cases) {
        // A report replaces the slots of the one before, so each case sees a single "desk".
        report({c.view});
        ASSERT_TRUE(shows("desk")) << c.name;
        const Entity dot = dot_beside(c.text);
        ASSERT_TRUE(dot) << c.name;
        EXPECT_EQ(world().get<engine::ui::BackgroundColor>(dot)->color, c.dot) << c.name;
        EXPECT_EQ(world().has<velmor_client::theme::Pulse>(dot), c.pulsing) << c.name;
        // The slot's own buttons come before the other runners' and "Add another runner".
        auto all = taps();
        // Cut to the expected number of buttons. The min keeps resize from padding a list that is
        // too short, so a missing button shows as a difference.
        all.resize(std::min(all.size(), c.taps.size()));
        EXPECT_EQ(all, c.taps) << c.name;
        EXPECT_EQ(taps().back(), Tap{Tap::AddRunner{}}) << c.name;
        EXPECT_FALSE(shows("Nothing is hosted here yet.")) << c.name;
    }
}

// What the runner printed is held back while a restart may still help: waiting shows it from the
// third try on, and a failure shows it at once.
TEST_F(RunnersPanel, TheOutputBoxShowsTheLastSixLinesOnceTheRunnerFailedOrKeepsStopping) {
    struct Case {
        const char* name;
        SlotState state;
        int lines;
        std::vector<std::string> box;
    };
    // With 12 lines the last six are 7 to 12, and with 7 lines they are 2 to 7. Fewer than six are
    // shown whole, and no lines means no box even after a failure.
    const std::vector<Case> cases = {
        {"first try", SlotState{SlotState::Waiting{1, {}}}, 12, {}},
        {"second try", SlotState{SlotState::Waiting{2, {}}}, 12, {}},
        {"third try",
         SlotState{SlotState::Waiting{3, {}}},
         12,
         {"line 7", "line 8", "line 9", "line 10", "line 11", "line 12"}},
        {"third try, few lines", SlotState{SlotState::Waiting{3, {}}}, 2, {"line 1", "line 2"}},
        {"failed",
         SlotState{SlotState::Failed{"broke"}},
         7,
         {"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}},
        {"failed, silent", SlotState{SlotState::Failed{"broke"}}, 0, {}},
        {"stopped", SlotState{SlotState::Stopped{}}, 12, {}},
        {"running", SlotState{SlotState::Running{}}, 12, {}},
    };
    for (const Case& c : cases) {
        report({slot(1, "desk", c.state, BOX, numbered(c.lines))});
        // Gathered in the order shown, so the comparison checks the order of the lines as well as
        // which ones appear.
        std::vector<std::string> box;
        for (const std::string& text : shown())
            if (text.starts_with("line ")) box.push_back(text);
        EXPECT_EQ(box, c.box) << c.name;
        // With no line on show there is no text to find the well by.
        if (c.box.empty()) continue;
        // In a well of their own, under the slot's head.
        const Entity well = world().parent(text_node(c.box.front()));
        // One child for each line, so the well holds nothing else.
        EXPECT_EQ(children(well).size(), c.box.size()) << c.name;
        EXPECT_TRUE(world().has<engine::ui::BackgroundColor>(well)) << c.name;
    }
}

TEST_F(RunnersPanel, RevokeIsPressedTwiceAndASecondRunnerTakesTheArmingOver) {
    report({slot(1, "desk", SlotState{SlotState::Running{}}, BOX)});
    // A revoke leaves by one of two ways, to the hosting worker or over the link, so both are
    // emptied before the presses.
    drain(host_end->asks);
    drain(link->commands);
    const std::string note = "Revoking a runner ends its sign-in for good. Its agents stay, and wait for a runner.";
    EXPECT_FALSE(shows(note));

    click(nth_button("Revoke", 0)); // desk's, this computer's own
    // The first press only arms. The armed runner is kept in the dialog itself, which is why the
    // dialog's value changes.
    EXPECT_EQ(state().dialog, (app::Dialog{Dialog::Runners{BOX}}));
    EXPECT_EQ(count("Revoke for good?"), 1u);
    EXPECT_EQ(*world().get<Tap>(button("Revoke for good?")), Tap{Tap::Revoke{BOX}});
    EXPECT_TRUE(shows(note));

    click(nth_button("Revoke", 0)); // the first plain one is now Shared's, elsewhere in the org
    EXPECT_EQ(count("Revoke for good?"), 1u);
    // One runner is armed at a time: arming Shared's put desk's button back to plain "Revoke".
    EXPECT_EQ(*world().get<Tap>(button("Revoke for good?")), Tap{Tap::Revoke{SHARED}});
    click(button("Revoke for good?"));
    // The second press also disarms, so the next revoke starts again from its first press.
    EXPECT_EQ(state().dialog, (app::Dialog{Dialog::Runners{}}));
    EXPECT_FALSE(shows(note));
    EXPECT_FALSE(shows("Revoke for good?"));
    // Drained only after all three presses, so a single removal shows that neither arming press
    // sent one.
    const auto removed = only<link::Command::RemoveRunner>(drain(link->commands));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].runner, SHARED);
    // Shared is not hosted here, so the hosting worker is asked nothing; the earlier arming of
    // desk's runner sent nothing either.
    EXPECT_TRUE(drain(host_end->asks).empty());

    // This computer's own runner is revoked by the hosting worker, through its slot.
    click(nth_button("Revoke", 0));
    click(button("Revoke for good?"));
    const auto asked = drain(host_end->asks);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(as<hosting::Ask::Revoke>(asked[0]));
    // The worker is told the slot's number, not the runner's id.
    EXPECT_EQ(as<hosting::Ask::Revoke>(asked[0])->slot, 1u);
}

TEST_F(RunnersPanel, AMemberRevokesOnlyTheirOwnRunners) {
    as_member();
    // The other two runners stay listed but lose their buttons.
    EXPECT_EQ(taps(), (std::vector<Tap>{Tap{Tap::Host{1}}, Tap{Tap::Revoke{BOX}}}));
    EXPECT_TRUE(shows("Shared") && shows("ann-box"));
}

TEST_F(RunnersPanel, RunnersHostedHereAreNotListedElsewhere) {
    // The organization's three runners each have a slot here, which leaves nothing for the other
    // list, and its heading goes too.
    report({slot(1, "box", SlotState{SlotState::Running{}}, BOX),
            slot(2, "Shared", SlotState{SlotState::Stopped{}}, SHARED),
            slot(3, "ann-box", SlotState{SlotState::Stopped{}}, ANNS_BOX)});
    EXPECT_FALSE(shows("ELSEWHERE IN THE ORG"));
    report({slot(1, "box", SlotState{SlotState::Running{}}, BOX)});
    EXPECT_TRUE(shows("ELSEWHERE IN THE ORG"));
    // The slot and the organization's runner are both called "box", so a second listing would make
    // this 2.
    EXPECT_EQ(count("box"), 1u);
    EXPECT_EQ(taps().back(), Tap{Tap::AddRunner{}});
}

TEST_F(RunnersPanel, TheVersionLineAndTheProtocolWarning) {
    const std::string warning = "This kestrune speaks a newer protocol than this Velmor. Update Velmor.";
    // A part that nobody has reported yet is written as a question mark.
    EXPECT_TRUE(shows("Velmor 0.3.1 · runner ? · kestrune ? · protocol ?"));
    EXPECT_FALSE(shows(warning));
    struct Case {
        const char* kestrune;
        std::string line;
        bool warns;
    };
    // The warning needs a protocol that is a whole number above 1: 1 is quiet and 2 warns. The
    // string "2" is shown but does not warn, and -2 is not shown at all. 18446744073709551615 is
    // the largest unsigned 64-bit number; read as signed it would become -1 and lose both its text
    // and its warning. An array has no members, so both parts stay unknown.
    for (const Case& c :
         {Case{R"({"version":"2.4.0","protocol":1})", "kestrune 2.4.0 · protocol 1", false},
          Case{R"({"version":"3.0.0","protocol":2})", "kestrune 3.0.0 · protocol 2", true},
          Case{R"({"version":"3.0.0","protocol":"2"})", "kestrune 3.0.0 · protocol 2", false},
          Case{R"({"version":7,"protocol":-2})", "kestrune 7 · protocol ?", false},
          Case{R"({"protocol":18446744073709551615})", "kestrune ? · protocol 18446744073709551615", true},
          Case{R"([1,2])", "kestrune ? · protocol ?", false}}) {
        // The runner's part is the same in each case, so only kestrune's document decides the
        // outcome.
        versions(*Json::parse(R"({"version":"0.9.1"})"), *Json::parse(c.kestrune));
        EXPECT_TRUE(shows("Velmor 0.3.1 · runner 0.9.1 · " + c.line)) << c.kestrune;
        EXPECT_EQ(shows(warning), c.warns) << c.kestrune;
    }
}

TEST(JsonText, StringsAndNonNegativeIntegersOnly) {
    const Json doc = *Json::parse(R"({"s":"x","n":42,"neg":-1,"f":1.5,"b":true,"nil":null,"o":{}})");
    EXPECT_EQ(view::json_text(doc, "s"), "x");
    EXPECT_EQ(view::json_text(doc, "n"), "42");
    // A fraction is not rounded and a boolean is not spelled out: these give nothing, just as a
    // missing key does.
    for (const char* key : {"neg", "f", "b", "nil", "o", "missing"})
        EXPECT_EQ(view::json_text(doc, key), std::nullopt) << key;
    // A document that is not an object gives nothing, even when the array holds a string equal to
    // the key.
    EXPECT_EQ(view::json_text(*Json::parse(R"(["s"])"), "s"), std::nullopt);
}

} // namespace
} // namespace view_test
