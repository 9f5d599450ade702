// Taps in, state and worker requests out: the workspace's actions through a running app.
#include "shell_fixture.hpp"

#include "app/act.hpp"

namespace shell_test {
namespace {

using ActsTest = Shell;
using C = link::Command;

// Each case sets what is open, types into the composer and presses Send, then looks at the link's
// commands. A case without recipients expects no command and an unchanged composer; the others
// expect exactly one command, an emptied composer and a view pinned to the end.
TEST_F(ActsTest, SendingFromTheComposer) {
    struct Case {
        const char* name;
        app::ComposerMode mode;
        Uuid open;
        std::string text;
        bool link;
        std::optional<std::vector<Uuid>> to; // none: nothing is sent
        // Nothing for the first words to a person: that command names the recipient alone, as
        // there is no conversation to point to.
        std::optional<Uuid> conversation;
    };
    const Case cases[] = {
        {"group, asking a member agent", app::ComposerMode::Conversation, LAUNCH, "hi @fox", true,
         std::vector<Uuid>{FOX}, LAUNCH},
        {"direct message", app::ComposerMode::Conversation, DM_ANN, "hello", true, std::vector<Uuid>{ANN}, DM_ANN},
        {"first words to a person", app::ComposerMode::Person, BOB, "hello", true, std::vector<Uuid>{BOB},
         std::nullopt},
        {"a group that was left", app::ComposerMode::Conversation, OLD, "anyone?", true, std::nullopt, std::nullopt},
        {"nothing open", app::ComposerMode::Nothing, {}, "hello", true, std::nullopt, std::nullopt},
        {"empty composer", app::ComposerMode::Conversation, LAUNCH, "", true, std::nullopt, std::nullopt},
        {"no link", app::ComposerMode::Conversation, LAUNCH, "hello", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkEnd link = signed_in();
        auto& s = state();
        clear_fields();
        const auto composer = field(app::Field::Composer, c.text);
        s.mode = c.mode;
        s.open_id = c.open;
        // Both values differ from what a successful send leaves (true and 0), so the checks below
        // can't pass on leftovers.
        s.pinned = false;
        s.anchor = 30;
        // Takes away the app's side only; the test still holds its own end and can see that
        // nothing arrived.
        if (!c.link) s.link.reset();
        press({Tap::Send{}});
        const auto sent = only<C::Send>(drain(link.commands));
        if (!c.to) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(text(composer), c.text); // the text stays to be sent again
            EXPECT_FALSE(s.pinned);
            continue;
        }
        // Asserted, not just expected, because the next line indexes the list.
        ASSERT_EQ(sent.size(), 1u);
        const auto* command = &sent[0];
        EXPECT_EQ(command->text, c.text);
        EXPECT_EQ(command->to, *c.to);
        EXPECT_EQ(command->conversation, c.conversation);
        EXPECT_EQ(text(composer), "");
        EXPECT_TRUE(s.pinned);
        EXPECT_EQ(s.anchor, 0);
    }
}

// Pressing Step or Place does not open anything itself: it queues an Open tap for the neighbouring
// or numbered row. With nothing open, a step forward gives the first row and a step back the last.
// An open direct message counts as its person's row, so one step on from Ann's gives owl. At
// either end no tap is queued.
TEST_F(ActsTest, SteppingThroughTheSidebarNeverWraps) {
    // The sidebar: fox, Ann (her direct message), owl, Bob, Launch Plan, Old Days.
    struct Case {
        app::ComposerMode mode;
        Uuid open;
        Tap tap;
        std::optional<Tap> next;
    };
    // The flag in Open is true for the rows of people and agents and false for groups. Place
    // counts rows from one: 2 is Ann, while 9 is past the six rows and gives nothing.
    const Case cases[] = {
        {app::ComposerMode::Nothing, {}, Tap::Step{+1}, Tap{Tap::Open{true, FOX}}},
        {app::ComposerMode::Nothing, {}, Tap::Step{-1}, Tap{Tap::Open{false, OLD}}},
        {app::ComposerMode::Conversation, DM_ANN, Tap::Step{+1}, Tap{Tap::Open{true, OWL}}},
        {app::ComposerMode::Person, BOB, Tap::Step{+1}, Tap{Tap::Open{false, LAUNCH}}},
        {app::ComposerMode::Conversation, OLD, Tap::Step{+1}, std::nullopt},
        {app::ComposerMode::Person, FOX, Tap::Step{-1}, std::nullopt},
        {app::ComposerMode::Nothing, {}, Tap::Place{2}, Tap{Tap::Open{true, ANN}}},
        {app::ComposerMode::Nothing, {}, Tap::Place{9}, std::nullopt},
    };
    for (const Case& c : cases) {
        signed_in();
        auto& s = state();
        s.mode = c.mode;
        s.open_id = c.open;
        press({c.tap});
        // The follow-up waits for the next frame.
        const std::vector<Tap> expected = c.next ? std::vector<Tap>{*c.next} : std::vector<Tap>{};
        EXPECT_EQ(presses(), expected);
        // The queued tap was never run; left there, it would be handled in the next case.
        presses().clear();
    }
}

// Each case starts from one dialog, or none, and compares the whole dialog after a single tap, so
// the chosen row, person or slot inside it counts too. Tapping the palette or the shortcuts again
// closes them whatever row was chosen, another open dialog is replaced, and sign-in can't be
// closed this way.
TEST_F(ActsTest, PanelsOpenCloseAndToggle) {
    struct Case {
        const char* name;
        std::optional<Dialog> before;
        Tap tap;
        std::optional<Dialog> after;
    };
    const Case cases[] = {
        {"palette opens", std::nullopt, Tap::Palette{}, Dialog::Palette{0}},
        {"palette closes", Dialog::Palette{3}, Tap::Palette{}, std::nullopt},
        {"palette replaces", Dialog::People{}, Tap::Palette{}, Dialog::Palette{0}},
        {"shortcuts open", Dialog::Palette{1}, Tap::Shortcuts{}, Dialog::Shortcuts{}},
        {"shortcuts close", Dialog::Shortcuts{}, Tap::Shortcuts{}, std::nullopt},
        {"close people", Dialog::People{ANN}, Tap::Close{}, std::nullopt},
        {"sign-in stays", Dialog::SignIn{"x", SignInStep::Email{}}, Tap::Close{},
         Dialog::SignIn{"x", SignInStep::Email{}}},
        {"new group", Dialog::Shortcuts{}, Tap::NewGroup{}, Dialog::NewGroup{}},
        {"new agent on my runner", std::nullopt, Tap::NewAgent{}, Dialog::NewAgent{BOX}},
        {"settings of a known slot", std::nullopt, Tap::Settings{1}, Dialog::RunnerSettings{1}},
        {"settings of no slot", std::nullopt, Tap::Settings{5}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signed_in();
        auto& s = state();
        // One entry whose number is 1 although it sits at index 0, so Settings{1} finds it by
        // number and Settings{5} finds nothing.
        s.slots = {hosting::SlotView{}};
        s.slots[0].slot = 1;
        s.dialog = c.before;
        s.dirty_panel = false;
        press({c.tap});
        EXPECT_EQ(s.dialog, c.after);
    }
}

// Opening the people panel asks the link for the list of people, and opening the runners panel
// asks the hosting worker to refresh. Both taps go in one press, so the second panel is the one
// left open, and the result of an earlier invitation is gone.
TEST_F(ActsTest, PanelsThatAskTheWorkers) {
    LinkEnd link = signed_in();
    HostingEnd hosting = with_hosting();
    auto& s = state();
    s.invited = app::Invited{"x@y", {}};
    press({Tap::People{}, Tap::Runners{}});
    EXPECT_FALSE(s.invited);
    EXPECT_EQ(s.dialog, Dialog(Dialog::Runners{}));
    auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(as<C::People>(sent[0]));
    auto asked = drain(hosting.asks);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(as<hosting::Ask::Refresh>(asked[0]));

    // No runner anywhere and this copy can host: the runners panel, with a word why.
    s.ledger.runners.clear();
    s.hosting_setup = hosting::Setup{};
    s.dialog.reset();
    press({Tap::NewAgent{}});
    EXPECT_EQ(s.dialog, Dialog(Dialog::Runners{}));
    EXPECT_EQ(s.notice, "Agents run on a computer of yours. Host them on this one first.");
}

// The same tap is tried on a joined group, a direct message and a group that was left; only the
// first opens the panel. There, a pick adds a person and TakeOut removes one, each as its own
// command to the link.
TEST_F(ActsTest, MembersPanelOnlyForAGroupStillJoined) {
    for (const auto& [open, opens] : {std::pair{LAUNCH, true}, std::pair{DM_ANN, false}, std::pair{OLD, false}}) {
        LinkEnd link = signed_in();
        auto& s = state();
        s.mode = app::ComposerMode::Conversation;
        s.open_id = open;
        // A panel opened in the previous round would otherwise count as opened in this one.
        s.dialog.reset();
        press({Tap::Members{}});
        EXPECT_EQ(s.dialog.has_value(), opens);
        if (!opens) continue;
        press({Tap::Pick{BOB}, Tap::TakeOut{ANN}});
        const auto sent = drain(link.commands);
        // The two kinds are picked out separately, so their order in the queue is not checked.
        const auto added = only<C::Add>(sent);
        const auto out = only<C::TakeOut>(sent);
        ASSERT_EQ(added.size(), 1u);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(added[0].actor, BOB);
        EXPECT_EQ(out[0].actor, ANN);
        EXPECT_EQ(out[0].conversation, LAUNCH);
    }
}

// In the new group dialog a pick toggles: Ann, Bob, then Ann again leaves only Bob. In the new
// agent dialog a pick replaces the runner, since an agent has just one.
TEST_F(ActsTest, PicksChooseMembersAndRunners) {
    signed_in();
    auto& s = state();
    s.dialog = Dialog::NewGroup{};
    press({Tap::Pick{ANN}, Tap::Pick{BOB}, Tap::Pick{ANN}});
    EXPECT_EQ(s.dialog, Dialog(Dialog::NewGroup{{BOB}}));
    s.dialog = Dialog::NewAgent{BOX};
    press({Tap::Pick{SHARED}});
    EXPECT_EQ(s.dialog, Dialog(Dialog::NewAgent{SHARED}));
}

// Create checks the form before anything goes to the link. Each refused case has one thing wrong
// and the rest filled in, so its notice can only come from that check. A handle loses its leading
// @ signs and its capitals: "@@Kit" and "Kit" both become "kit".
TEST_F(ActsTest, CreatingGroupsAndAgentsChecksTheForm) {
    struct Case {
        const char* name;
        Dialog dialog;
        std::string title, handle, agent_name;
        std::optional<std::string> notice;
        bool sent;
    };
    const Case cases[] = {
        {"a taken title", Dialog::NewGroup{{ANN}}, "launch-plan", "", "", "There is already a group called launch-plan",
         false},
        {"nobody chosen", Dialog::NewGroup{}, "new-plan", "", "", "Choose who is in it", false},
        {"a group", Dialog::NewGroup{{ANN, BOB}}, "new-plan", "", "", std::nullopt, true},
        {"no handle", Dialog::NewAgent{BOX}, "", "", "", "Give the agent a handle", false},
        {"no runner", Dialog::NewAgent{}, "", "Kit", "", "Choose the runner that will host it", false},
        {"an agent", Dialog::NewAgent{BOX}, "", "Kit", "", std::nullopt, true},
        {"an agent written as a mention", Dialog::NewAgent{BOX}, "", "@@Kit", "", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkEnd link = signed_in();
        auto& s = state();
        clear_fields();
        field(app::Field::Title, c.title);
        field(app::Field::Handle, c.handle);
        field(app::Field::Name, c.agent_name);
        field(app::Field::Instructions, "be brief");
        s.dialog = c.dialog;
        // The accepted cases expect no notice at all, so one from before must not remain.
        s.notice.reset();
        press({Tap::Create{}});
        EXPECT_EQ(s.notice, c.notice);
        const auto sent = drain(link.commands);
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(s.dialog, c.dialog); // the panel waits for the answer
        if (sent.empty()) continue;
        if (const auto* group = as<C::MakeGroup>(sent[0])) {
            EXPECT_EQ(group->title, "new-plan");
            EXPECT_EQ(group->members, (std::vector<Uuid>{ANN, BOB}));
        } else {
            const auto* agent = as<C::MakeAgent>(sent[0]);
            // `as` gives a null pointer for another kind of command, so this stops the test before
            // the pointer is used.
            ASSERT_TRUE(agent);
            EXPECT_EQ(agent->handle, "kit");
            EXPECT_EQ(agent->name, "kit"); // the handle stands in for an empty name
            EXPECT_EQ(agent->instructions, "be brief");
            EXPECT_EQ(agent->runner, BOX);
        }
    }
}

// The first press on an item only marks it in the open dialog, and a second press on the same item
// sends the request. Pressing another item moves the mark. This holds for removing people,
// deleting the account and revoking runners.
TEST_F(ActsTest, DestructiveActionsTakeTwoPressesOnTheSameItem) {
    LinkEnd link = signed_in();
    HostingEnd hosting = with_hosting();
    auto& s = state();
    // The account deletion further down must carry this front together with the organization's
    // short name.
    s.connection_front = "https://front.example";
    s.dialog = Dialog::People{};
    // Ann is marked, then Bob instead; nothing is sent until Bob is pressed again.
    press({Tap::Remove{ANN}, Tap::Remove{BOB}});
    EXPECT_TRUE(drain(link.commands).empty());
    press({Tap::Remove{BOB}});
    auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(as<C::Remove>(sent[0])->person, BOB);

    press({Tap::DeleteAccount{}});
    // Deleting the account uses the same mark, set to the signed-in person.
    EXPECT_EQ(s.dialog, Dialog(Dialog::People{ME}));
    EXPECT_FALSE(s.deleting_account);
    press({Tap::DeleteAccount{}, Tap::DeleteAccount{}}); // a third press, while the answer is awaited, does nothing
    EXPECT_TRUE(s.deleting_account);
    sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(as<C::DeleteAccount>(sent[0])->front, (link::Front{"https://front.example", "acme"}));

    // A runner hosted here is revoked by the hosting worker, any other by the Kestrune.
    s.slots = {hosting::SlotView{}};
    s.slots[0].slot = 2;
    // The slot holds its runner's identity as text, so it has to be written as `to_string` gives
    // it to match BOX.
    s.slots[0].runner = BOX.to_string();
    s.dialog = Dialog::Runners{};
    // Two full pairs of presses: BOX matches slot 2 and goes to the hosting worker, while SHARED
    // matches no slot and goes to the link.
    press({Tap::Revoke{BOX}, Tap::Revoke{BOX}, Tap::Revoke{SHARED}, Tap::Revoke{SHARED}});
    const auto asked = drain(hosting.asks);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(as<hosting::Ask::Revoke>(asked[0])->slot, 2u);
    sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(as<C::RemoveRunner>(sent[0])->runner, SHARED);
}

// Follows an invitation from a rejected email to a sent one, then copies the link that came back,
// first without a clipboard and then with one that starts to fail.
TEST_F(ActsTest, InvitingAndCopyingTheLink) {
    LinkEnd link = signed_in();
    auto& s = state();
    const auto email = field(app::Field::Email, "someone");
    s.dialog = Dialog::People{};
    press({Tap::Invite{}});
    EXPECT_EQ(s.notice, "Type the email of who to invite");
    // Edits the field already there, so the second press reads the new text from it.
    edit(email).text = "kim@acme.example";
    press({Tap::Invite{}});
    auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(as<C::Invite>(sent[0])->email, "kim@acme.example");
    EXPECT_FALSE(as<C::Invite>(sent[0])->front); // typed-token connection: no front door

    // Set by hand in place of the server's answer; Copy takes its text from this delivery link.
    s.invited = app::Invited{"kim@acme.example", link::Delivery{link::Delivery::Link{"https://k/i"}}};
    press({Tap::Copy{}});
    EXPECT_EQ(s.notice, "Could not copy it: there is no clipboard here");
    std::vector<std::string> copied;
    app.insert_resource(app::ClipboardWriter{[&](const std::string& t) -> engine::expected<void, std::string> {
        // Recorded before the failure is decided, so the refused second copy is in the list as
        // well. The first call succeeds and every later one fails.
        copied.push_back(t);
        if (copied.size() > 1) return engine::unexpected(std::string("The clipboard is unavailable."));
        return {};
    }});
    press({Tap::Copy{}});
    EXPECT_EQ(s.notice, "Copied");
    press({Tap::Copy{}});
    EXPECT_EQ(s.notice, "Could not copy it: The clipboard is unavailable.");
    EXPECT_EQ(copied, (std::vector<std::string>{"https://k/i", "https://k/i"}));
}

// Checks which requests reach the hosting worker, how slot numbers are chosen and where the folder
// picker starts. Taps for an unknown slot or option are ignored without any request.
TEST_F(ActsTest, HostingRequestsAndTheirSlots) {
    signed_in();
    HostingEnd hosting = with_hosting();
    auto& s = state();
    hosting::SlotView one, three;
    one.slot = 1;
    three.slot = 3;
    // The runner's folder has no value but a default, and fox has a folder of its own, listed
    // under its identity as text. The folder taps below rely on each of these.
    three.options = engine::Json::parse(R"({
        "options": [{"key": "model", "value": "big"}, {"key": "folder", "value": null, "default": "/srv/runner"}],
        "agents": {")" + FOX.to_string() +
                                        R"(": {"folder": "/srv/fox"}}})")
                        .value();
    s.slots = {one, three};
    // The text of option field 0, which belongs to "model", the first option. Saving that option
    // must send this text instead of the stored "big".
    field(app::Field::Option, "small", 0);
    std::vector<std::optional<fs::path>> starts;
    // Stands in for the real folder picker and records the place where each one would have opened.
    s.pick_folder = [&](const std::optional<fs::path>& start) {
        starts.push_back(start);
        return std::make_shared<velmor_client::platform::desktop::FolderSlotState>();
    };
    // Seven taps but five requests: option 7 and slot 9 don't exist, so the last two send nothing.
    press({Tap::AddRunner{}, Tap::Host{3}, Tap::Unhost{3}, Tap::Set{"model", "big", 3}, Tap::Save{3, 0},
           Tap::Save{3, 7}, Tap::Save{9, 0}});
    const auto asked = drain(hosting.asks);
    ASSERT_EQ(asked.size(), 5u);
    // A new runner takes the number after the highest one in use, here 3 + 1, and does not fill
    // the gap at 2.
    EXPECT_EQ(as<hosting::Ask::Start>(asked[0])->slot, 4u);
    EXPECT_EQ(as<hosting::Ask::Start>(asked[1])->slot, 3u);
    EXPECT_EQ(as<hosting::Ask::Stop>(asked[2])->slot, 3u);
    EXPECT_EQ(as<hosting::Ask::Set>(asked[3])->value, "big");
    EXPECT_EQ(as<hosting::Ask::Set>(asked[4])->key, "model");
    EXPECT_EQ(as<hosting::Ask::Set>(asked[4])->value, "small");

    // Slot 3 starts at the default folder, fox at its own, and slot 1 with no starting place as it
    // has no options. Slot 8 is unknown and opens no picker, so three starts are recorded for four
    // taps.
    press({Tap::Folder{3, false, {}}, Tap::Folder{3, true, FOX}, Tap::Folder{1, false, {}}, Tap::Folder{8, false, {}}});
    EXPECT_EQ(starts,
              (std::vector<std::optional<fs::path>>{fs::path("/srv/runner"), fs::path("/srv/fox"), std::nullopt}));
    ASSERT_TRUE(s.folder_pick); // the last pick replaced the earlier ones
    EXPECT_EQ(s.folder_pick->slot, 1u);

    s.slots.clear();
    // With no slots at all, numbering starts at 1.
    press({Tap::AddRunner{}});
    EXPECT_EQ(as<hosting::Ask::Start>(drain(hosting.asks).at(0))->slot, 1u);
}

// Enter does not open the entry directly. It queues Go for the chosen row; running Go closes the
// palette and queues Open, and running that opens the conversation. The test stops between these
// steps to look at the queue.
TEST_F(ActsTest, ThePaletteChoosesTwoFramesLater) {
    signed_in();
    auto& s = state();
    const auto search = field(app::Field::Search, "");
    s.dialog = Dialog::Palette{0};
    press({Tap::Move{-1}});
    EXPECT_EQ(s.dialog, Dialog(Dialog::Palette{7})); // up from the first of eight rows wraps to the last
    press({Tap::Move{+1}});
    EXPECT_EQ(s.dialog, Dialog(Dialog::Palette{0}));
    // The leading @ and the trailing space must not spoil the search: "lau" still finds the launch
    // group as row 0.
    edit(search).text = "@lau ";
    press({Tap::PaletteEnter{}});
    EXPECT_EQ(presses(), (std::vector<Tap>{Tap::Go{0, {}}}));
    frames();
    EXPECT_FALSE(s.dialog);
    EXPECT_EQ(presses(), (std::vector<Tap>{Tap::Open{false, LAUNCH}}));
    frames();
    EXPECT_EQ(s.open_id, LAUNCH);
    press({Tap::Go{40, {}}}); // past the entries: nothing
    EXPECT_TRUE(presses().empty());
}

// A run of short checks that share one app, so each part sets again the state it depends on.
TEST_F(ActsTest, SmallActions) {
    LinkEnd link = signed_in();
    auto& s = state();
    auto& choice = app.world().resource_mut<velmor_client::theme::ThemeChoice>();
    press({Tap::Theme{}});
    // The theme resource and the global `DARK` flag must change together, so each is checked after
    // both presses.
    EXPECT_EQ(choice, (velmor_client::theme::ThemeChoice{1, true}));
    EXPECT_EQ(velmor_client::theme::DARK.load(), 1);
    press({Tap::Theme{}});
    EXPECT_EQ(velmor_client::theme::DARK.load(), 0);
    EXPECT_EQ(choice.dark, 0);

    // Escape goes back only in the narrow layout.
    s.mode = app::ComposerMode::Conversation;
    s.open_id = LAUNCH;
    press({Tap::Escape{}});
    EXPECT_TRUE(presses().empty());
    s.narrow = true;
    press({Tap::Escape{}});
    // The mode is read only after further frames have run, as going back is not finished within
    // the press.
    frames();
    EXPECT_EQ(s.mode, app::ComposerMode::Nothing);

    // A line break goes into the focused composer at its caret.
    const auto composer = field(app::Field::Composer, "ab");
    focus(composer);
    // Between the two letters, so the result shows that the break goes in at the caret and not at
    // the end.
    edit(composer).caret = 1;
    press({Tap::NewLine{}});
    EXPECT_EQ(text(composer), "a\nb");

    // "/" and opening a conversation put the focus into the composer, but not in a group left.
    for (const auto& [open, focused] : {std::pair{OLD, false}, std::pair{LAUNCH, true}}) {
        // The composer still has the focus from the line-break check, which would make the case of
        // the left group fail.
        engine::ui::clear_focus(tree());
        s.mode = app::ComposerMode::Conversation;
        s.open_id = open;
        press({Tap::Write{}});
        EXPECT_EQ(engine::ui::focused(app.world()) == composer, focused);
    }
    engine::ui::clear_focus(tree());
    press({Tap::Open{true, BOB}});
    EXPECT_EQ(engine::ui::focused(app.world()), composer);

    // Stopping every turn here, and earlier messages keeping the view in place.
    drain(link.commands);
    s.mode = app::ComposerMode::Conversation;
    s.open_id = LAUNCH;
    s.from_end = 120;
    s.pinned = false;
    press({Tap::StopHere{}, Tap::Earlier{}, Tap::StopTurn{TASK}});
    const auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(as<C::Stop>(sent[0])->task, TASK);
    EXPECT_EQ(as<C::Page>(sent[1])->conversation, LAUNCH);
    EXPECT_TRUE(as<C::Stop>(sent[2]));
    EXPECT_TRUE(s.pinned);
    // The anchor takes the distance from the end, 120, where sending a message sets it to 0.
    EXPECT_EQ(s.anchor, 120);

    // The announced release opens in the browser.
    s.announced = velmor_client::update::Release{"0.4.0", "https://velmor.example/0.4.0"};
    press({Tap::Update{}});
    EXPECT_EQ(opened, std::vector<std::string>{"https://velmor.example/0.4.0"});
}

// An activation climbs from the activated node through its parents and stops at the first Tap it
// finds. The label gives the button's Tap and not the panel's as well, while the cell, which has
// none, passes the row and reaches the panel. A node with no Tap on the way up gives nothing.
TEST_F(ActsTest, AnActivationGivesOneTapOfTheNearestEntityThatCarriesOne) {
    signed_in();
    engine::World& w = app.world();
    using engine::ui::UiNode;
    // A panel with its own Tap holding, three levels down, a button with another, and a label in
    // the button; beside them a node with none.
    const auto panel = w.spawn(UiNode{}, Tap{Tap::Members{}});
    const auto row = w.spawn(UiNode{});
    const auto cell = w.spawn(UiNode{});
    const auto button = w.spawn(UiNode{}, Tap{Tap::NewGroup{}});
    const auto label = w.spawn(UiNode{});
    const auto plain = w.spawn(UiNode{});
    // Links the chain panel, row, cell, button, label; `plain` stays outside it.
    w.set_parent(row, panel);
    w.set_parent(cell, row);
    w.set_parent(button, cell);
    w.set_parent(label, button);
    const struct {
        const char* what;
        engine::Entity activated;
        std::vector<Tap> taps;
    } cases[] = {
        {"a node with no Tap around it", plain, {}},
        {"the button", button, {Tap::NewGroup{}}},
        {"the label inside the button", label, {Tap::NewGroup{}}},
        {"a cell inside the panel", cell, {Tap::Members{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No frames run inside this loop, so the tap of the previous case would still be queued.
        presses().clear();
        engine::ui::activate(tree(), engine::ui::node_id(w, c.activated));
        EXPECT_EQ(presses(), c.taps);
    }
    presses().clear();
    engine::ui::activate(tree(), engine::ui::node_id(w, button));
    // Runs the queued tap, which shows that an activation ends in the same action as a direct
    // press.
    frames();
    EXPECT_EQ(state().dialog, Dialog(Dialog::NewGroup{}));
}

} // namespace
} // namespace shell_test
