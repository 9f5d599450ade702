// The runner options panel: each option kind with its control and Tap in order, what is selected,
// the text options' fields (their Save sends what was typed), the sandbox note, the agents' folders
// and the settings file named at the foot.
#include "panel_fixture.hpp"

#include "glass/plate/look.hpp"
#include "view/colours.hpp"

namespace view_test {
namespace {

using engine::Json;
using hosting::SlotState;
using hosting::SlotView;
using F = app::Field;

// Equals the id ending in 077 that DESCRIPTION uses as an agent key. The ledger knows no such
// agent, so the panel has only the handle to name it by.
const Uuid GHOST = id(77);

// One option for each path through the panel. Positions matter, because fields and Saves carry the
// option's place in this array counted from 0: "model" is 6 and "awake" is 7. The odd entries are
// deliberate: "medium" is not among its choices, 3 is a choice that is not a string, "odd" is an
// unknown kind, and one agent key is not an id.
const std::string DESCRIPTION = R"({"options":[
  {"key":"sandbox","title":"Sandbox","flag":"--sandbox","help":"Agents run fenced in.","kind":"switch","value":null,"default":true},
  {"key":"tools","title":"Tools","kind":"switch","value":false,"default":true},
  {"key":"effort","title":"Effort","kind":"choice","choices":["low","high"],"value":"medium","default":"low"},
  {"key":"program","title":"Agent program","kind":"choice","choices":["alpha",3],"value":"alpha"},
  {"key":"folder","title":"Agents folder","kind":"folder","value":"/home/me/agents"},
  {"key":"url","title":"Kestrune","kind":"text","value":"https://k.example"},
  {"key":"model","title":"Model","kind":"text","value":null,"default":"big"},
  {"key":"awake","title":"Keep awake","kind":"odd","value":7}],
 "agents":{"00000000-0000-4000-8000-000000000077":{"handle":"ghost","folder":"/a/ghost"},
           "not-an-id":{"handle":"nobody","folder":"/a/nobody"},
           "00000000-0000-4000-8000-000000000004":{"handle":"fox","folder":"/a/fox"}}})";

// A running slot 1 whose options are the given document. The text must be valid JSON, since the
// parse result is dereferenced without a check; "null" is valid and gives a slot that has no
// description yet.
SlotView described(const std::string& description) {
    SlotView v;
    // The foot of the panel names this path, so the text expected by the "Reading…" test repeats
    // it.
    v.path = "/home/me/.velmor/hosted/k/acme.json";
    v.name = "desk";
    v.state = SlotState{SlotState::Running{}};
    v.slot = 1;
    v.runner = id(20).to_string();
    v.options = *Json::parse(description);
    return v;
}

class RunnerOptionsPanel : public Panel {
protected:
    // The slot is reported before its dialog opens, because the shell swaps a settings dialog
    // whose slot is not listed for the runners list.
    void SetUp() override {
        Panel::SetUp();
        describe(DESCRIPTION);
        open(Dialog::RunnerSettings{1});
    }
    void describe(const std::string& description) { report({described(description)}); }
    // Passes the document as the runner's half of the version news, leaving the other half empty,
    // and runs frames so that the panel has taken it in.
    void runner_says(const std::string& document) {
        host_end->news.send(hosting::News{hosting::News::Versions{*Json::parse(document), std::nullopt}});
        frames();
    }
    // A selected pill is told by its tint alone. The nth counts buttons with the same label, so
    // ("On", 1) is the second switch's. A button that does not exist also gives false.
    bool selected(const std::string& text, std::size_t nth = 0) {
        const Entity pill = nth_button(text, nth);
        return pill && world().get<velmor_client::glass::plate::Plate>(pill)->tint == view::accent(0.2f);
    }
};

TEST_F(RunnerOptionsPanel, EachKindHasItsControlAndTapInOrder) {
    // The runner's own folder is asked for with false and the nil id; an agent's folder with true
    // and that agent's id.
    const Tap::Folder runner_folder{1, false, Uuid::nil()};
    // The whole list is compared, so an extra, missing or misplaced control fails too. The choice
    // 3 still gets a control, but its Tap carries an empty value. The agents come as FOX then
    // GHOST, although the description lists them the other way round.
    EXPECT_EQ(taps(), (std::vector<Tap>{
                          Tap{Tap::Runners{}},
                          Tap{Tap::Set{"sandbox", "on", 1}},
                          Tap{Tap::Set{"sandbox", "off", 1}},
                          Tap{Tap::Set{"tools", "on", 1}},
                          Tap{Tap::Set{"tools", "off", 1}},
                          Tap{Tap::Set{"effort", "low", 1}},
                          Tap{Tap::Set{"effort", "high", 1}},
                          Tap{Tap::Set{"program", "alpha", 1}},
                          Tap{Tap::Set{"program", "", 1}},
                          Tap{runner_folder},
                          Tap{Tap::Save{1, 6}},
                          Tap{Tap::Save{1, 7}},
                          Tap{Tap::Folder{1, true, FOX}},
                          Tap{Tap::Folder{1, true, GHOST}},
                      }));
    // Three options are drawn from text or an unknown kind, yet only two have fields: "url", at
    // position 5, is shown as plain text with no Save. "awake" gets a field because an unknown
    // kind is edited as text.
    EXPECT_EQ(fields(), (std::vector<app::Field>{F{F::Option, 6}, F{F::Option, 7}}));
    // The value of "model" is null, so its field starts from the default.
    EXPECT_EQ(typed(F::Option), "big");

    const auto all = shown();
    EXPECT_EQ(all.front(), "Settings of desk");
    for (const char* text : {"Sandbox", "--sandbox", "Agents run fenced in.", "/home/me/agents", "https://k.example",
                             "Keep awake", "EACH AGENT'S FOLDER", "/a/fox", "/a/ghost"})
        EXPECT_TRUE(shows(text)) << text;
    // An agent whose key does not parse as an id is left out altogether.
    EXPECT_FALSE(shows("/a/nobody"));
    EXPECT_FALSE(shows("Reading…"));
    // The flag is a key cap beside the title.
    EXPECT_EQ(world().parent(world().parent(text_node("--sandbox"))), world().parent(text_node("Sandbox")));
}

TEST_F(RunnerOptionsPanel, WhatIsSelectedFollowsTheValueThenTheDefault) {
    EXPECT_TRUE(selected("On", 0)); // null value, default true
    EXPECT_FALSE(selected("Off", 0));
    EXPECT_FALSE(selected("On", 1)); // false, whatever the default
    EXPECT_TRUE(selected("Off", 1));
    // An unlisted value selects nothing; the default "low" is not used in its place.
    EXPECT_FALSE(selected("low")); // "medium" is none of the choices
    EXPECT_FALSE(selected("high"));
    EXPECT_TRUE(selected("alpha"));

    // With neither a boolean value nor a default, a switch counts as on, whether the value is a
    // string or is absent.
    describe(R"({"options":[{"key":"x","title":"X","kind":"switch","value":"maybe"},
                          {"key":"y","title":"Y","kind":"switch"}]})");
    EXPECT_TRUE(selected("On", 0) && !selected("Off", 0));
    EXPECT_TRUE(selected("On", 1) && !selected("Off", 1));
}

TEST_F(RunnerOptionsPanel, AnAgentIsNamedByTheLedgerOrByItsHandle) {
    EXPECT_TRUE(shows("Fox · @fox"));
    EXPECT_TRUE(shows("@ghost"));
    EXPECT_FALSE(shows("@nobody"));
}

TEST_F(RunnerOptionsPanel, SaveSendsWhatTheFieldHoldsEvenEmpty) {
    // With just these two options, Save 0 belongs to "model" and Save 1 to "awake".
    describe(R"({"options":[{"key":"model","title":"Model","kind":"text","value":null,"default":"big"},
                            {"key":"awake","title":"Keep awake","kind":"odd","value":7}]})");
    // Throws away what was asked before, so that the sizes below count one click each.
    drain(host_end->asks);
    click(nth_button("Save", 1)); // "Keep awake", starting empty
    auto asked = drain(host_end->asks);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(as<hosting::Ask::Set>(asked[0]));
    EXPECT_EQ(as<hosting::Ask::Set>(asked[0])->key, "awake");
    EXPECT_EQ(as<hosting::Ask::Set>(asked[0])->value, "");

    // The typing lands after the default already in the field, so "big" and "-large" are sent
    // together as "big-large".
    click(field(F::Option));
    type("-large");
    click(nth_button("Save", 0));
    asked = drain(host_end->asks);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(as<hosting::Ask::Set>(asked[0])->key, "model");
    EXPECT_EQ(as<hosting::Ask::Set>(asked[0])->value, "big-large");
}

// The note needs two things at once: a runner that reports its sandbox as "none", and a switch
// that is on. Each step below changes one of them.
TEST_F(RunnerOptionsPanel, TheSandboxNoteShowsWhileOnWhereThereIsNoSandbox) {
    const std::string note =
        "This computer has no sandbox the runner can use, so agents will not start while this is on.";
    // The switch is on by its default, but the runner has reported nothing yet.
    EXPECT_FALSE(shows(note));
    runner_says(R"({"version":"1","sandbox":"none"})");
    EXPECT_TRUE(shows(note));
    // An explicit false wins over the default true, so the switch is off and the note goes.
    describe(R"({"options":[{"key":"sandbox","title":"Sandbox","kind":"switch","value":false,"default":true}]})");
    EXPECT_FALSE(shows(note));
    // With no value and no default the switch counts as on, which brings the note back.
    describe(R"({"options":[{"key":"sandbox","title":"Sandbox","kind":"switch"}]})");
    EXPECT_TRUE(shows(note));
    runner_says(R"({"version":"1","sandbox":"landlock"})");
    EXPECT_FALSE(shows(note));
}

TEST_F(RunnerOptionsPanel, ReadingUntilDescribedAndTheFileNamedAtTheFoot) {
    // Empty options count as not yet described, while the agents are listed all the same. The
    // folder 7 is not a string, so ghost's row shows an empty text but keeps its "Choose…" button.
    describe(R"({"options":[],"agents":{"00000000-0000-4000-8000-000000000004":{"handle":"fox","folder":"/a/fox"},
                                      "00000000-0000-4000-8000-000000000077":{"handle":"ghost","folder":7}}})");
    const auto all = shown();
    EXPECT_EQ(all, (std::vector<std::string>{"Settings of desk", "Back", "Reading…", "EACH AGENT'S FOLDER",
                                             "Fox · @fox", "/a/fox", "Choose…", "@ghost", "", "Choose…",
                                             "These are kept in /home/me/.velmor/hosted/k/acme.json. `runner config` "
                                             "changes the same file, and the runner picks changes up as it runs."}));
    describe("null");
    EXPECT_TRUE(shows("Reading…"));
    EXPECT_FALSE(shows("EACH AGENT'S FOLDER"));
}

TEST_F(RunnerOptionsPanel, AGoneSlotShowsNothingAndTheShellGoesBackToTheRunners) {
    host_end->news.send(hosting::News{hosting::News::Slots{}});
    frames(2);
    EXPECT_TRUE(state().dialog && state().dialog->is<Dialog::Runners>());
    EXPECT_TRUE(shows("Runners"));
    // No slot is reported any more, so 9 matches nothing and the panel itself builds no text.
    state().dialog = Dialog::RunnerSettings{9};
    rebuild();
    EXPECT_TRUE(shown().empty());
}

} // namespace
} // namespace view_test
