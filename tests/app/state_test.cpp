// The state's operations: its first values, connecting and resetting, opening conversations, the
// sidebar's entries and the requests for workers that are not there.
#include "shell_fixture.hpp"

namespace shell_test {
namespace {

using StateTest = Shell;

TEST_F(StateTest, StartsEmptyWithEveryRegionToBuild) {
    const app::AppState s = app::make_state(std::nullopt);
    EXPECT_FALSE(s.link || s.hosting || s.sign_in || s.dialog || s.pending_dialog || s.notice || s.credentials);
    EXPECT_EQ(s.mode, app::ComposerMode::Nothing);
    EXPECT_TRUE(s.pinned);
    EXPECT_EQ(s.anchor, 0);
    EXPECT_TRUE(s.dirty_sidebar && s.dirty_head && s.dirty_timeline && s.dirty_panel);
    EXPECT_FALSE(s.dirty_typing);
    EXPECT_TRUE(s.front.starts_with("https://"));
    EXPECT_FALSE(s.front.ends_with("/"));
    // The built-in picker answers at once that nothing was chosen.
    const auto slot = s.pick_folder(fs::path("/tmp"));
    EXPECT_TRUE(std::holds_alternative<velmor_client::platform::desktop::Cancelled>(slot->get()));
}

TEST_F(StateTest, ResetDropsTheConnectionAndKeepsWhatOutlivesIt) {
    LinkEnd link = signed_in();
    auto& s = state();
    HostingEnd hosting = with_hosting();
    SignInEnd attempt = with_sign_in();
    s.credentials = app::Credentials{"https://k.example", "t"};
    s.notice = "kept";
    s.draft = "hello";
    s.open_request = "ann";
    s.pending_dialog = Dialog::Shortcuts{};
    s.connection_front = "https://front.example";
    s.deleting_account = true;
    s.people = {actor(ANN, wire::ActorKind::Person, "ann", "Ann")};
    s.slots.resize(2);
    s.mode = app::ComposerMode::Conversation;
    s.open_id = LAUNCH;
    s.dirty_panel = false;

    app::reset_connection(s, "why", SignInStep::Address{true});

    EXPECT_FALSE(s.link || s.hosting || s.sign_in || s.folder_pick || s.connection_front || s.status);
    EXPECT_FALSE(s.deleting_account || s.link_up);
    EXPECT_TRUE(s.people.empty() && s.slots.empty());
    EXPECT_FALSE(s.ledger.me);
    EXPECT_EQ(s.mode, app::ComposerMode::Nothing);
    EXPECT_EQ(s.open_id, LAUNCH);
    EXPECT_EQ(s.dialog, Dialog(Dialog::SignIn{"why", SignInStep::Address{true}}));
    EXPECT_TRUE(s.dirty_panel);
    EXPECT_TRUE(s.credentials && s.notice && s.draft && s.open_request && s.pending_dialog);
    // The workers see their queues close.
    EXPECT_TRUE(link.commands.closed());
    EXPECT_TRUE(hosting.asks.closed());
    EXPECT_TRUE(attempt.asks.closed());
}

TEST_F(StateTest, ConnectStartsOverWithoutTouchingDialogOrConversation) {
    LinkEnd first = signed_in();
    auto& s = state();
    s.dialog = Dialog::People{};
    s.mode = app::ComposerMode::Conversation;
    s.open_id = LAUNCH;
    s.slots.resize(1);
    s.kestrune_version = engine::Json::parse(R"({"protocol":1})").value();
    // A closed port on this computer: the worker only ever fails to connect.
    app::connect(s, app::ConnectRequest{"http://127.0.0.1:9/", "token", std::nullopt, "https://front.example"});
    EXPECT_TRUE(first.commands.closed()); // the earlier worker's queue closed
    EXPECT_TRUE(s.link);
    EXPECT_FALSE(s.hosting); // no hosting set-up on this copy
    EXPECT_FALSE(s.ledger.me || s.link_up || s.kestrune_version);
    EXPECT_TRUE(s.slots.empty());
    EXPECT_EQ(s.connection_front, "https://front.example");
    EXPECT_EQ(s.dialog, Dialog(Dialog::People{}));
    EXPECT_EQ(s.mode, app::ComposerMode::Conversation);
    end_worker(s.link);
}

TEST_F(StateTest, OpeningAConversationOrAPerson) {
    LinkEnd link = signed_in();
    auto& s = state();

    // A group: opened, marked read up to its last event, its first page asked for.
    s.pinned = false;
    s.anchor = 40;
    app::open_conversation(s, app::Target{false, LAUNCH});
    EXPECT_EQ(s.mode, app::ComposerMode::Conversation);
    EXPECT_TRUE(s.pinned);
    EXPECT_EQ(s.anchor, 0);
    auto sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_TRUE(as<link::Command::MarkRead>(sent[0]));
    EXPECT_EQ(as<link::Command::MarkRead>(sent[0])->seq, 7);
    ASSERT_TRUE(as<link::Command::Page>(sent[1]));
    EXPECT_FALSE(as<link::Command::Page>(sent[1])->before);

    // The same again: the timeline stays where it is, the page is asked for while none came.
    s.pinned = false;
    s.anchor = 12;
    app::open_conversation(s, app::Target{false, LAUNCH});
    EXPECT_FALSE(s.pinned);
    EXPECT_EQ(s.anchor, 12);
    sent = drain(link.commands);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(as<link::Command::Page>(sent[0]));

    // A person with a direct message opens that; one without enters the person mode quietly.
    app::open_conversation(s, app::Target{true, ANN});
    EXPECT_EQ(s.mode, app::ComposerMode::Conversation);
    EXPECT_EQ(s.open_id, DM_ANN);
    drain(link.commands);
    app::open_conversation(s, app::Target{true, BOB});
    EXPECT_EQ(s.mode, app::ComposerMode::Person);
    EXPECT_EQ(s.open_id, BOB);
    EXPECT_TRUE(drain(link.commands).empty());
}

TEST_F(StateTest, SidebarEntriesAreTeamsThenGroups) {
    signed_in();
    const std::vector<app::Target> expected = {
        {true, FOX},                                                          // my own agent, under my team, without me
        {true, ANN}, {true, OWL}, {true, BOB}, {false, LAUNCH}, {false, OLD}, // still joined first
    };
    EXPECT_EQ(app::teams_and_groups(state()), expected);
}

TEST_F(StateTest, RequestsForAbsentWorkersAreDropped) {
    auto& s = state();
    app::ask_link(s, link::Command{link::Command::People{}});
    app::ask_hosting(s, hosting::Ask{hosting::Ask::Refresh{}});
    s.dialog = Dialog::SignIn{std::nullopt, SignInStep::MailEmail{}};
    app::ask_sign_in(s, signin::Ask{signin::Ask::Mail{"a@b"}}, "Mailing you a code…");
    // The answer went nowhere, but the panel still says what is under way.
    EXPECT_EQ(s.dialog, Dialog(Dialog::SignIn{"Mailing you a code…", SignInStep::MailEmail{}}));
}

} // namespace
} // namespace shell_test
