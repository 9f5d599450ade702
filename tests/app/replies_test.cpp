// Worker reports in, state out: the link's, the sign-in attempt's and the hosting worker's
// reports, the update slot, folder picks and the start-up requests, through a running app.
#include "shell_fixture.hpp"

#include "app/replies.hpp"
#include "app/saved_sign_in.hpp"

#include <fstream>

namespace shell_test {
namespace {

using RepliesTest = Shell;
using U = link::Update;

// The last argument finishes the sentence "Could not ..." in the notice. It is a view, and the
// callers pass string literals, which outlive the queue the update waits in.
U::Failed failure(std::string why, std::optional<std::string> unsent, std::string_view what) {
    return U::Failed{std::move(why), std::move(unsent), what};
}

// Typed credentials are held in the state until the first snapshot proves that they work; only
// then are they written to the file and dropped from memory. The old status and the connecting
// panel must go in the same step.
TEST_F(RepliesTest, FirstSnapshotConfirmsAndSavesTheTypedSignIn) {
    LinkEnd link = with_link();
    auto& s = state();
    s.credentials = app::Credentials{"https://k.example", "secret-token"};
    s.connection_front = "https://front.example";
    s.dialog = Dialog::SignIn{"Connecting…", SignInStep::Address{true}};
    s.status = "down before";
    link.updates.send(U{U::Snapshot{organization()}});
    frames();
    EXPECT_TRUE(s.link_up);
    EXPECT_FALSE(s.status || s.credentials || s.dialog);
    // Read back through the loading function, so that saving and loading are checked against each
    // other.
    const auto saved = app::load_sign_in(sign_in_file, std::nullopt, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->address, "https://k.example");
    EXPECT_EQ(saved->token, "secret-token");
    EXPECT_EQ(saved->front, "https://front.example");
}

TEST_F(RepliesTest, RefusedTokenShowsTheRightStep) {
    struct Case {
        bool credentials;
        std::optional<std::string> front;
        bool deleting;
        Dialog expected;
    };
    // The address step comes back only when credentials are still unconfirmed and there is no
    // front door: the person typed that token and can correct it. With a front door, or once the
    // sign-in was confirmed, the e-mail step is shown instead. A refusal while the account is
    // being deleted is the expected end of it, so its message replaces the reason.
    const Case cases[] = {
        {true, std::nullopt, false,
         Dialog::SignIn{"The kestrune would not take that token: bad", SignInStep::Address{true}}},
        {true, "https://front.example", false, Dialog::SignIn{"You were signed out: bad", SignInStep::Email{}}},
        {false, std::nullopt, false, Dialog::SignIn{"You were signed out: bad", SignInStep::Email{}}},
        {false, std::nullopt, true, Dialog::SignIn{"Your account was deleted.", SignInStep::Email{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.get<Dialog::SignIn>()->status.value_or(""));
        // A refusal clears both the link and the ledger, so every round has to sign in afresh.
        LinkEnd link = signed_in();
        auto& s = state();
        if (c.credentials) s.credentials = app::Credentials{"https://k.example", "t"};
        s.connection_front = c.front;
        s.deleting_account = c.deleting;
        link.updates.send(U{U::Refused{"bad"}});
        frames();
        EXPECT_EQ(s.dialog, c.expected);
        EXPECT_FALSE(s.link);
        EXPECT_FALSE(s.ledger.me);
    }
}

// All three updates are queued before a frame runs, so they are waiting together. The first one
// ends the connection, and the two behind it belong to the old link: if they were still applied,
// the snapshot would bring the person and link_up back into the cleared state.
TEST_F(RepliesTest, NothingAfterARefusalOrADeletionReachesTheFreshState) {
    for (const bool deleted : {false, true}) {
        LinkEnd link = signed_in();
        // There has to be a saved sign-in first, or the check that a deletion removes it would
        // prove nothing.
        ASSERT_TRUE(app::save_sign_in(sign_in_file, "https://k.example", "t", std::nullopt));
        link.updates.send(deleted ? U{U::AccountDeleted{}} : U{U::Refused{"no"}});
        link.updates.send(U{U::Snapshot{organization()}});
        link.updates.send(U{U::People{{actor(ANN, wire::ActorKind::Person, "ann", "Ann")}, {}}});
        frames();
        auto& s = state();
        EXPECT_FALSE(s.ledger.me);
        EXPECT_FALSE(s.link_up);
        EXPECT_TRUE(s.people.empty());
        EXPECT_TRUE(s.dialog && s.dialog->is<Dialog::SignIn>());
        // Only the deletion signs out: the saved sign-in goes and the marker stays.
        EXPECT_EQ(fs::exists(sign_in_file), !deleted);
        EXPECT_EQ(fs::exists(root / "settings" / "signed-out"), deleted);
        fs::remove(root / "settings" / "signed-out");
    }
}

TEST_F(RepliesTest, DownSaysWhyAndCommandAnswersMoveTheWorkspace) {
    LinkEnd link = signed_in();
    auto& s = state();
    s.dialog = Dialog::SignIn{"Connecting…", SignInStep::Address{true}};
    link.updates.send(U{U::Down{"refused connection"}});
    frames();
    EXPECT_FALSE(s.link_up);
    EXPECT_EQ(s.status, "refused connection");
    // The panel keeps the step it was on and changes only its message, so the address can be
    // corrected and tried again.
    EXPECT_EQ(s.dialog, Dialog(Dialog::SignIn{"Could not reach it: refused connection", SignInStep::Address{true}}));

    // A group made closes the panel and opens the group; an agent made opens it as a person.
    s.dialog = Dialog::NewGroup{{ANN}};
    link.updates.send(U{U::GroupMade{LAUNCH}});
    frames();
    EXPECT_FALSE(s.dialog);
    EXPECT_EQ(s.mode, app::ComposerMode::Conversation);
    EXPECT_EQ(s.open_id, LAUNCH);
    s.dialog = Dialog::NewAgent{BOX};
    // This id isn't in the loaded organization, so only the update can have taught the ledger
    // about the agent.
    auto made = actor(id(99), wire::ActorKind::Agent, "kit", "Kit", ME);
    link.updates.send(U{U::Agent{made}});
    frames();
    EXPECT_FALSE(s.dialog);
    EXPECT_EQ(s.mode, app::ComposerMode::Person);
    EXPECT_EQ(s.open_id, made.id);
    EXPECT_TRUE(s.ledger.actor(made.id)); // the ledger learnt it in the same step
}

TEST_F(RepliesTest, AFailedSendGivesItsTextBackWithoutLosingNewText) {
    struct Case {
        bool composer;
        std::string typed;
        std::string expected;
    };
    // The lost text goes in front of anything typed since, with a line break between them; with an
    // empty composer there is no break to add. The last row has no composer, so the text has
    // nowhere to go and only the notice is shown.
    const Case cases[] = {
        {true, "", "lost words"},
        {true, "new words", "lost words\nnew words"},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        LinkEnd link = signed_in();
        auto& s = state();
        // Removes the field left by the round before; otherwise two composers would exist and the
        // text could land in the wrong one.
        clear_fields();
        const auto composer = c.composer ? field(app::Field::Composer, c.typed) : engine::Entity{};
        link.updates.send(U{failure("the kestrune said no", "lost words", "send that")});
        frames();
        EXPECT_EQ(s.notice, "Could not send that: the kestrune said no");
        // The notice runs out six seconds after the frame that raised it.
        EXPECT_FLOAT_EQ(s.notice_until, now() + 6);
        if (c.composer) {
            EXPECT_EQ(text(composer), c.expected);
        }
    }
}

// The flag marks a deletion under way, and the refusal test above shows that it also changes what
// a refusal says. Left standing after a failure, it would make a later refusal claim that the
// account was gone.
TEST_F(RepliesTest, AFailedDeletionCanBeAskedAgain) {
    LinkEnd link = signed_in();
    state().deleting_account = true;
    link.updates.send(U{failure("front door down", std::nullopt, "delete your account")});
    frames();
    EXPECT_FALSE(state().deleting_account);
    EXPECT_EQ(state().notice, "Could not delete your account: front door down");
}

TEST_F(RepliesTest, PeopleAndInvitations) {
    LinkEnd link = signed_in();
    auto& s = state();
    const auto email = field(app::Field::Email, "new@acme.example");
    link.updates.send(
        U{U::Invited{"new@acme.example", link::Delivery{link::Delivery::Link{"https://k/v1/sign-in#invite=x"}}}});
    link.updates.send(U{U::People{{actor(ANN, wire::ActorKind::Person, "ann", "Ann")}, {}}});
    frames();
    ASSERT_TRUE(s.invited);
    EXPECT_EQ(s.invited->copyable(), "https://k/v1/sign-in#invite=x");
    // The address is cleared once the invitation is confirmed, leaving the field ready for the
    // next one.
    EXPECT_EQ(text(email), "");
    EXPECT_EQ(s.people.size(), 1u);

    // While the people panel is open, a change of the lists reads the people again.
    s.dialog = Dialog::People{};
    link.updates.send(U{U::Conversations{organization()->conversations}});
    frames();
    const auto sent = drain(link.commands);
    // Exactly one request: the change of lists must not ask for the people more than once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(as<link::Command::People>(sent[0]));
}

TEST_F(RepliesTest, TheOpenConversationIsReadAsEventsArrive) {
    LinkEnd link = signed_in();
    auto& s = state();
    app::open_conversation(s, app::Target{false, LAUNCH});
    // Opening the conversation sends commands of its own. They are thrown away here so that the
    // next drain shows only what the event caused.
    drain(link.commands);
    // Both flags are lowered by hand, so that one found raised below must come from the event.
    s.dirty_timeline = false;
    s.dirty_rows = false;
    wire::Event said;
    said.seq = 8;
    said.kind = wire::EventKind::Message;
    said.conversation = LAUNCH;
    said.actor = ANN;
    said.body = *wire::Json::parse(R"({"text":"hi"})");
    link.updates.send(U{U::Frame{wire::Frame{said}}});
    frames();
    const auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(as<link::Command::MarkRead>(sent[0]));
    // The conversation is marked read up to the number of the event that just arrived.
    EXPECT_EQ(as<link::Command::MarkRead>(sent[0])->seq, 8);
    // The views cleared nothing here, so the flag the update set is still up: the rows are matched
    // by key, the timeline is not built again.
    EXPECT_TRUE(s.dirty_rows);
    EXPECT_FALSE(s.dirty_timeline);
}

TEST_F(RepliesTest, TheMembersPanelFollowsWhoIsIn) {
    LinkEnd link = signed_in();
    auto& s = state();
    s.dialog = Dialog::Members{LAUNCH};
    // Makes the event for one member being removed. The body names who went, while the actor is
    // the one who did it, so the two calls below differ in their effect only through who.
    auto removal = [](std::int64_t seq, const Uuid& who) {
        wire::Event e;
        e.seq = seq;
        e.kind = wire::EventKind::MemberChanged;
        e.conversation = LAUNCH;
        e.actor = ME;
        e.body = *wire::Json::parse(R"({"removed":")" + who.to_string() + R"("})");
        return U{U::Frame{wire::Frame{e}}};
    };
    // Lowered first, so that the check below sees the redraw asked for by this event and not one
    // left from earlier.
    s.dirty_panel = false;
    link.updates.send(removal(8, FOX));
    frames();
    EXPECT_EQ(s.dialog, Dialog(Dialog::Members{LAUNCH})); // still in: the panel is redrawn
    EXPECT_TRUE(s.dirty_panel);
    link.updates.send(removal(9, ME));
    frames();
    EXPECT_FALSE(s.dialog); // the person left: nothing to show
}

TEST_F(RepliesTest, SignInReportsMoveThePanel) {
    struct Case {
        signin::Told told;
        Dialog expected;
        bool attempt_left; // the attempt is still held afterwards
    };
    // The step the attempt began from, which a failure goes back to whatever the panel was showing
    // by then.
    const SignInStep started = SignInStep::Address{false};
    // Problem keeps the current step and only sets the message, and Back changes neither. The flag
    // in NoOrg and NeedHandle picks the message about a name already taken; without it NeedHandle
    // shows none. Failed is the only report here that ends the attempt.
    const Case cases[] = {
        {{signin::Told::Waiting{}}, Dialog::SignIn{std::nullopt, SignInStep::MailEmail{}}, true},
        {{signin::Told::Mailed{"a@b.example"}},
         Dialog::SignIn{std::nullopt, SignInStep::MailedCode{"a@b.example"}},
         true},
        {{signin::Told::Problem{"try again"}}, Dialog::SignIn{"try again", SignInStep::Email{}}, true},
        {{signin::Told::Browser{"https://id.example/auth"}},
         Dialog::SignIn{std::nullopt, SignInStep::Browser{"https://id.example/auth"}},
         true},
        {{signin::Told::Back{}}, Dialog::SignIn{"before", SignInStep::Email{}}, true},
        {{signin::Told::NoOrg{"a@b.example", true}},
         Dialog::SignIn{"Another organization has that address. Choose another for yours.",
                        SignInStep::NoOrg{"a@b.example", true}},
         true},
        {{signin::Told::NeedHandle{"Acme", true}},
         Dialog::SignIn{"That handle is taken. Try another.", SignInStep::Handle{"Acme"}},
         true},
        {{signin::Told::NeedHandle{"Acme", false}}, Dialog::SignIn{std::nullopt, SignInStep::Handle{"Acme"}}, true},
        {{signin::Told::Failed{"it ended"}}, Dialog::SignIn{"it ended", started}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.what.index());
        auto& s = state();
        // Every round starts from the same panel, so the expected dialog shows whether a report
        // replaced the step, the message or both.
        s.dialog = Dialog::SignIn{"before", SignInStep::Email{}};
        s.attention = false;
        SignInEnd attempt = with_sign_in(started);
        attempt.told.send(c.told);
        frames();
        EXPECT_EQ(s.dialog, c.expected);
        EXPECT_EQ(s.sign_in.has_value(), c.attempt_left);
        EXPECT_FALSE(s.attention); // asked and taken in the same frame
    }
}

TEST_F(RepliesTest, TheBrowserComingBackAsksForAttentionOnce) {
    auto& s = state();
    SignInEnd attempt = with_sign_in();
    attempt.told.send({signin::Told::Back{}});
    // Without the actions and the attention system the flag would stay: look right after replies.
    app::RepliesMemory memory;
    app::Form form;
    // Called directly instead of through a frame, since a full frame would lower the flag again
    // before it could be seen.
    app::apply_replies(s, 1, memory, form);
    EXPECT_TRUE(s.attention);
    // Lowers the flag even when there is no window to raise, so the request can't stay pending.
    app::ask_attention(s, nullptr);
    EXPECT_FALSE(s.attention);
}

// The two reports are queued together. SignedIn connects and lets the attempt go, so the Problem
// behind it has nothing left to apply to. The panel was closed beforehand and must stay closed,
// because opening it would interrupt a person who had dismissed it.
TEST_F(RepliesTest, SigningInConnectsEvenWithThePanelClosed) {
    auto& s = state();
    SignInEnd attempt = with_sign_in();
    s.dialog.reset();
    attempt.told.send({signin::Told::SignedIn{"http://127.0.0.1:9", "tok", "https://front.example"}});
    attempt.told.send({signin::Told::Problem{"late"}});
    frames();
    EXPECT_TRUE(s.link);
    EXPECT_FALSE(s.sign_in);
    EXPECT_EQ(s.connection_front, "https://front.example");
    EXPECT_EQ(s.credentials, (app::Credentials{"http://127.0.0.1:9", "tok"}));
    EXPECT_FALSE(s.dialog); // neither the connecting status nor the late problem opened a panel
    // This link was made by the code under test and not by the fixture, so its worker has to be
    // ended before the state goes away.
    end_worker(s.link);
}

// With waits at zero the slot keeps its default state; any other number puts it in Waiting with
// that count.
hosting::SlotView slot(std::uint32_t n, std::optional<std::string> runner = std::nullopt, std::uint32_t waits = 0) {
    hosting::SlotView v;
    v.slot = n;
    v.runner = std::move(runner);
    if (waits) v.state.what = hosting::SlotState::Waiting{waits, {}};
    return v;
}

TEST_F(RepliesTest, SlotsThatKeepStoppingAreToldOnceAsTheyGrow) {
    struct Case {
        std::vector<hosting::SlotView> before, after;
        bool runners_open;
        bool notice;
    };
    // A slot counts as repeatedly stopping from its third wait. The notice depends on how many
    // such slots there are: going from none to one tells the person, but the same slot moving from
    // 3 to 4 leaves the number at one and stays quiet. With the runners panel open no notice is
    // needed, as the list is in view.
    const Case cases[] = {
        {{slot(1)}, {slot(1, std::nullopt, 3)}, false, true},
        {{slot(1, std::nullopt, 3)}, {slot(1, std::nullopt, 4)}, false, false}, // no more of them
        {{slot(1)}, {slot(1, std::nullopt, 2)}, false, false},                  // not yet repeatedly
        {{slot(1)}, {slot(1, std::nullopt, 3)}, true, false},                   // the person is looking
    };
    for (const Case& c : cases) {
        auto& s = state();
        HostingEnd hosting = with_hosting();
        // Set directly and not sent as news, so the starting list can't raise a notice itself.
        s.slots = c.before;
        s.notice.reset();
        s.dialog = c.runners_open ? std::optional<Dialog>(Dialog::Runners{}) : std::nullopt;
        hosting.news.send({hosting::News::Slots{c.after}});
        frames();
        EXPECT_EQ(s.notice.has_value(), c.notice);
        // The new list is taken over whether or not anything was said about it.
        EXPECT_EQ(s.slots.size(), c.after.size());
    }
}

TEST_F(RepliesTest, SlotsChangingTheirRunnersOrVanishing) {
    LinkEnd link = signed_in();
    HostingEnd hosting = with_hosting();
    auto& s = state();
    s.slots = {slot(1, BOX.to_string()), slot(2)};
    // The panel shows slot 2, which the next report no longer contains, so it has to fall back to
    // the list of runners.
    s.dialog = Dialog::RunnerSettings{2};
    hosting.news.send({hosting::News::Slots{{slot(1, BOX.to_string())}}});
    frames();
    EXPECT_EQ(s.dialog, Dialog(Dialog::Runners{}));
    EXPECT_TRUE(drain(link.commands).empty()); // the same runners

    // Slot 2 comes back with a runner that wasn't there before. That is a change of runners, so
    // the link is asked for their list, once.
    hosting.news.send({hosting::News::Slots{{slot(1, BOX.to_string()), slot(2, SHARED.to_string())}}});
    frames();
    const auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(as<link::Command::Runners>(sent[0]));

    hosting.news.send({hosting::News::Failed{"disk full", "change that setting"}});
    frames();
    // The second field of the report completes the sentence and the first gives the reason.
    EXPECT_EQ(s.notice, "Could not change that setting: disk full");
}

TEST_F(RepliesTest, ANewerKestruneIsToldOncePerConnection) {
    struct Case {
        const char* answer;
        bool notice;
    };
    // Only a whole number above 1 counts as newer. 2.0 is written as a fraction, so it isn't
    // accepted, and neither are a negative number, a string or a missing field; they are passed
    // over without an error.
    const Case cases[] = {
        {R"({"protocol":2})", true},
        {R"({"protocol":7})", true},
        {R"({"protocol":1})", false},
        {R"({"protocol":2.0})", false},
        {R"({"protocol":-3})", false},
        {R"({"protocol":"2"})", false},
        {R"({})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto& s = state();
        HostingEnd hosting = with_hosting();
        // Clearing the known version stands for a new connection, which is when the notice may be
        // shown again.
        s.kestrune_version.reset();
        s.notice.reset();
        hosting.news.send({hosting::News::Versions{engine::Json::parse(R"({"version":"0.3.1"})").value(),
                                                   engine::Json::parse(c.answer).value()}});
        frames();
        EXPECT_EQ(s.notice.has_value(), c.notice);
        EXPECT_TRUE(s.kestrune_version && s.runner_version);
        // Once known, the same answer again says nothing.
        s.notice.reset();
        // The answer is the same, but the version is now known, so nothing is said. The missing
        // first part also clears the runner's version, which shows that a report replaces both and
        // doesn't merge.
        hosting.news.send({hosting::News::Versions{std::nullopt, engine::Json::parse(c.answer).value()}});
        frames();
        EXPECT_FALSE(s.notice);
        EXPECT_FALSE(s.runner_version);
    }
}

TEST_F(RepliesTest, ReleasesAreAnnouncedWhenVersionOrAddressIsNew) {
    auto& s = state();
    // The test and the state share this slot, so a put here is what a finished update check looks
    // like to the app.
    auto slot = std::make_shared<velmor_client::update::SlotState>();
    s.update_slot = slot;
    struct Case {
        velmor_client::update::Release release;
        bool announced;
    };
    // The rows depend on their order, as each is compared with the release announced before it.
    // The second repeats the first and is silent; the third changes only the address and the
    // fourth only the version, and either is enough.
    const Case cases[] = {
        {{"0.4.0", "https://velmor.example/0.4.0"}, true},
        {{"0.4.0", "https://velmor.example/0.4.0"}, false},
        {{"0.4.0", "https://mirror.example/0.4.0"}, true},
        {{"0.4.1", "https://mirror.example/0.4.0"}, true},
    };
    for (const Case& c : cases) {
        s.notice.reset();
        slot->put(c.release);
        frames();
        EXPECT_EQ(s.notice.has_value(), c.announced);
        if (c.announced) {
            EXPECT_EQ(*s.notice, "Velmor " + c.release.version + " is out. This is 0.3.1.");
        }
        EXPECT_EQ(s.announced, c.release);
    }
}

TEST_F(RepliesTest, NoticesLastSixSecondsAndTheSidebarRefreshesEveryHalfMinute) {
    auto& s = state();
    frames();
    app::show_notice(s, "hello", now());
    // At sixty frames a second this is five seconds, within the six the notice lasts. The seventy
    // frames after it make 370, past the 360 at which it ends.
    frames(60 * 5);
    EXPECT_EQ(s.notice, "hello");
    frames(70);
    EXPECT_FALSE(s.notice);
    // Lowered about six seconds in, before the first refresh is due. Another 1500 frames bring the
    // total to some 1870, just past the 1800 that make half a minute.
    s.dirty_sidebar = s.dirty_head = false;
    frames(60 * 25);
    EXPECT_TRUE(s.dirty_sidebar && s.dirty_head); // 31 seconds in
}

TEST_F(RepliesTest, FolderPicksWaitForTheirAnswer) {
    LinkEnd link = signed_in();
    HostingEnd hosting = with_hosting();
    auto& s = state();
    using velmor_client::platform::desktop::FolderSlotState;
    // Stays empty until set is called, which is how an open picker looks; the pick must be kept
    // across frames until then.
    auto answer = std::make_shared<FolderSlotState>();

    // The runner's folder: pending, then chosen.
    s.folder_pick = app::FolderPick{3, false, {}, answer};
    frames();
    EXPECT_TRUE(s.folder_pick);
    answer->set(fs::path("/work/here"));
    frames();
    EXPECT_FALSE(s.folder_pick);
    auto asked = drain(hosting.asks);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(as<hosting::Ask::Set>(asked[0]));
    // For the runner itself the folder is an ordinary setting, sent as a key with its value.
    EXPECT_EQ(as<hosting::Ask::Set>(asked[0])->key, "folder");
    EXPECT_EQ(as<hosting::Ask::Set>(asked[0])->value, "/work/here");

    // An agent's folder names the agent and its handle.
    answer = std::make_shared<FolderSlotState>();
    // The answer is already there when the pick is stored, so a single frame is enough to take it.
    answer->set(fs::path("/work/fox"));
    s.folder_pick = app::FolderPick{3, true, FOX, answer};
    frames();
    asked = drain(hosting.asks);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(as<hosting::Ask::Folder>(asked[0]));
    EXPECT_EQ(as<hosting::Ask::Folder>(asked[0])->handle, "fox");
    EXPECT_EQ(as<hosting::Ask::Folder>(asked[0])->agent, FOX.to_string());

    // A dismissed picker is dropped without a word.
    answer = std::make_shared<FolderSlotState>();
    // Closing the picker is an answer too: the pick ends, but nothing is asked and no notice
    // appears.
    answer->set(velmor_client::platform::desktop::Cancelled{});
    s.folder_pick = app::FolderPick{3, false, {}, answer};
    s.notice.reset();
    frames();
    EXPECT_FALSE(s.folder_pick || s.notice);
    EXPECT_TRUE(drain(hosting.asks).empty());
}

TEST_F(RepliesTest, HostingHereWaitsForTheLink) {
    auto& s = state();
    s.host_here = true;
    HostingEnd hosting = with_hosting();
    LinkEnd link = with_link();
    frames(3);
    // The hosting worker is ready, but without a snapshot the link isn't up, so the request has to
    // wait.
    EXPECT_TRUE(drain(hosting.asks).empty());
    link.updates.send(U{U::Snapshot{organization()}});
    frames(3);
    const auto asked = drain(hosting.asks);
    // Three frames have run since the snapshot and there is still just one Start, so the request
    // was used up and isn't repeated every frame.
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(as<hosting::Ask::Start>(asked[0]));
    EXPECT_EQ(as<hosting::Ask::Start>(asked[0])->slot, 1u);
    EXPECT_FALSE(s.host_here);
}

TEST_F(RepliesTest, StartUpRequestsWaitForTheFirstSnapshotAndApplyOnce) {
    struct Case {
        std::string open;
        app::ComposerMode mode;
        Uuid id;
        std::optional<std::string> notice;
    };
    // At signs and case are ignored. A person with a direct message opens that conversation, and
    // one without it opens as a person, ready for a first message. A group is found by its title.
    // The notice for an unknown name shows it as it was searched, without the sign and in lower
    // case.
    const Case cases[] = {
        {"@@AnN", app::ComposerMode::Conversation, DM_ANN, std::nullopt}, // the person's direct message
        {"@bob", app::ComposerMode::Person, BOB, std::nullopt},           // nobody wrote to Bob yet
        {"Launch-Plan", app::ComposerMode::Conversation, LAUNCH, std::nullopt},
        {"@Nobody", app::ComposerMode::Nothing, {}, "Nobody and no group here is called nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        auto& s = state();
        s.mode = app::ComposerMode::Nothing;
        s.open_id = {};
        s.notice.reset();
        clear_fields();
        const auto composer = field(app::Field::Composer);
        // The three requests are what the command line would leave behind: whom to open, what to
        // write and which panel to show.
        s.open_request = c.open;
        s.draft = "draft text";
        s.pending_dialog = Dialog::Members{};
        s.link_up = false; // as a fresh connection starts
        LinkEnd link = with_link();
        frames(2);
        // Two frames with a link but no snapshot: names can't be looked up yet, so none of the
        // three may be used.
        EXPECT_TRUE(s.open_request && s.draft && s.pending_dialog); // still waiting
        link.updates.send(U{U::Snapshot{organization()}});
        frames(3);
        EXPECT_FALSE(s.open_request || s.draft || s.pending_dialog);
        EXPECT_EQ(s.mode, c.mode);
        // When nobody was found nothing was opened, so there is no id to compare.
        if (c.mode != app::ComposerMode::Nothing) {
            EXPECT_EQ(s.open_id, c.id);
        }
        EXPECT_EQ(s.notice, c.notice);
        EXPECT_EQ(text(composer), "draft text"); // once, not once a frame
        // The pending panel is made without a conversation and gets the one that was just opened.
        // Bob has none and the unknown name opens nothing, so both end with the nil id.
        const Uuid members = c.mode == app::ComposerMode::Conversation ? c.id : Uuid::nil();
        EXPECT_EQ(s.dialog, Dialog(Dialog::Members{members}));
    }
}

TEST_F(RepliesTest, ShowingPeopleAtStartAsksForThemAndADraftWithoutAComposerIsDropped) {
    auto& s = state();
    s.pending_dialog = Dialog::People{};
    s.draft = "nowhere to go";
    LinkEnd link = with_link();
    link.updates.send(U{U::Snapshot{organization()}});
    frames();
    const auto sent = drain(link.commands);
    // Looked for among the commands and not counted, as the snapshot may cause others as well.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const auto& c) { return as<link::Command::People>(c); }));
    EXPECT_EQ(s.dialog, Dialog(Dialog::People{}));
    // A draft kept for later could turn up in some conversation the person opens afterwards, so it
    // is dropped when there is no composer.
    EXPECT_FALSE(s.draft);
}

} // namespace
} // namespace shell_test
