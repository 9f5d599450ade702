// The people panel: who is listed and in what order, the buttons each viewer gets, the two-step
// remove and delete, the invite part for admins (its field, the notice for an address without "@",
// the outcome of the last invite) and the open invites.
#include "panel_fixture.hpp"

#include "view/panels/people_panel.hpp"

#include <ctime>

namespace view_test {
namespace {

using F = app::Field;
using Delivery = link::Delivery;

wire::Actor person(Uuid who, std::string handle, std::string name, std::optional<wire::Role> role = wire::Role::Member,
                   std::optional<std::string> email = std::nullopt) {
    wire::Actor a = actor(who, wire::ActorKind::Person, std::move(handle), std::move(name));
    a.role = role;
    a.email = std::move(email);
    return a;
}

wire::Invite invite(int n, std::string email, wire::Role role, const char* expires) {
    // The state is fixed to "open". The parsed time is dereferenced unchecked, so `expires` must
    // be a valid timestamp such as "2027-03-03T10:00:00Z".
    return wire::Invite{id(n), std::move(email), role, "open", *wire::DateTime::parse(expires)};
}

const Uuid GONE = id(40), ZED = id(41);

// Opens the panel before any list has arrived, so a test starts from the waiting state and calls
// people() to fill it. The helpers feed the views through the link's updates and then run frames,
// so what they send is drawn by the time they return.
class PeoplePanel : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        // The invite dates are printed in local time, so the zone is pinned to keep the expected
        // days the same on every machine. tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        ::tzset();
        open(Dialog::People{});
    }
    void TearDown() override {
        // Also undoes the zone that the last test switches to halfway.
        unsetenv("TZ");
        ::tzset();
        Panel::TearDown();
    }
    // Sent out of order on purpose (Zed, Bob, Gone, Me, Ann), so that a right order on screen can
    // only come from the panel's sorting. Gone has a removal time and must not be listed, which
    // leaves four of the five.
    void people(std::vector<wire::Invite> invites = {}) {
        wire::Actor gone = person(GONE, "gone", "Gone Away");
        gone.removed_at = *wire::DateTime::parse("2026-01-01T00:00:00Z");
        std::vector<wire::Actor> list = {person(ZED, "zed", "zed Quinn"), person(BOB, "bob", "Bob Stone"), gone,
                                         person(ME, "me", "Me", wire::Role::Admin, "me@acme.test"),
                                         person(ANN, "ann", "Ann Lee", wire::Role::Admin)};
        link->updates.send(link::Update{link::Update::People{std::move(list), std::move(invites)}});
        frames();
    }
    // Changes the role of the signed-in person in a fresh snapshot, then redraws the panel that is
    // already open.
    void signed_in_as(std::optional<wire::Role> role) {
        auto org = organization();
        org->me.person.role = role;
        link->updates.send(link::Update{link::Update::Snapshot{std::move(org)}});
        frames();
        rebuild();
    }
    void invited(Delivery delivery) {
        link->updates.send(link::Update{link::Update::Invited{"kim@acme.test", std::move(delivery)}});
        frames();
    }
    // Picks the handle lines out of the sheet's texts. They come in tree order, so comparing the
    // result checks the order of the rows too.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const std::string& text : shown())
            if (text.starts_with("@")) out.push_back(text);
        return out;
    }
};

TEST_F(PeoplePanel, AnAdminSeesEveryoneMeFirstWithTheirButtonsAndTheInvitePart) {
    EXPECT_TRUE(shows("Reading…"));
    people();
    EXPECT_FALSE(shows("Reading…"));
    EXPECT_EQ(shown().front(), "People in Acme");
    // Me comes first although sent fourth; the others follow by name: Ann Lee, Bob Stone, zed
    // Quinn.
    EXPECT_EQ(names(), (std::vector<std::string>{"@me · me@acme.test", "@ann", "@bob", "@zed"}));
    EXPECT_TRUE(shows("Me (you)"));
    EXPECT_FALSE(shows("Gone Away"));
    EXPECT_EQ(count("Admin"), 2u);
    // One button per row in row order, then the invite button. One's own row offers deletion in
    // place of removal, and Ann can be removed although she is an admin herself.
    EXPECT_EQ(taps(), (std::vector<Tap>{Tap{Tap::DeleteAccount{}}, Tap{Tap::Remove{ANN}}, Tap{Tap::Remove{BOB}},
                                        Tap{Tap::Remove{ZED}}, Tap{Tap::Invite{}}}));
    EXPECT_EQ(fields(), (std::vector<app::Field>{F{F::Email}}));
    EXPECT_TRUE(shows("INVITE BY EMAIL"));
    EXPECT_FALSE(shows("INVITED"));
}

TEST_F(PeoplePanel, AMemberDeletesOnlyTheirOwnAccountAndInvitesNobody) {
    // people() still lists Me as an admin, so the expectations below hold only if the buttons
    // follow the signed-in person's role and not the role in the list.
    signed_in_as(wire::Role::Member);
    people();
    EXPECT_EQ(taps(), (std::vector<Tap>{Tap{Tap::DeleteAccount{}}}));
    EXPECT_TRUE(fields().empty());
    EXPECT_FALSE(shows("INVITE BY EMAIL"));
    EXPECT_EQ(names().size(), 4u);
}

TEST_F(PeoplePanel, WhileTheSignedInPersonIsUnknownNobodyIsYouAndThereAreNoButtons) {
    state().ledger.me.reset();
    people();
    EXPECT_EQ(shown().front(), "People");
    EXPECT_FALSE(shows("Me (you)"));
    EXPECT_TRUE(shows("Me"));
    EXPECT_TRUE(taps().empty());
    EXPECT_TRUE(fields().empty());
    // By name alone, lower-cased.
    EXPECT_EQ(names(), (std::vector<std::string>{"@ann", "@bob", "@me · me@acme.test", "@zed"}));
}

TEST_F(PeoplePanel, RemovingAndDeletingArePressedTwice) {
    people();
    // Empties the queue of what was sent so far, so that later drains hold only what the presses
    // cause.
    drain(link->commands);
    const std::string removing = "Removing someone signs them out everywhere. What they said stays.";
    const std::string deleting = "Deleting your account signs you out everywhere and forgets your email. What you said "
                                 "stays, under your name. It cannot be undone.";
    click(nth_button("Remove", 0)); // Ann
    EXPECT_EQ(count("Remove for good?"), 1u);
    // The first press changes the label but not the Tap: pressing the same button again is what
    // confirms.
    EXPECT_EQ(*world().get<Tap>(button("Remove for good?")), Tap{Tap::Remove{ANN}});
    EXPECT_TRUE(shows(removing));
    EXPECT_FALSE(shows(deleting));

    // Arming one button disarms the other, so at most one question stands at a time, and neither
    // first press has sent a command.
    click(button("Delete account"));
    EXPECT_FALSE(shows("Remove for good?"));
    EXPECT_TRUE(shows("Delete for good?"));
    EXPECT_TRUE(shows(deleting));
    EXPECT_FALSE(shows(removing));
    EXPECT_TRUE(drain(link->commands).empty());

    click(button("Delete for good?"));
    EXPECT_EQ(only<link::Command::DeleteAccount>(drain(link->commands)).size(), 1u);
    EXPECT_TRUE(state().deleting_account);
    EXPECT_FALSE(shows(deleting));

    // Index 1 is Bob only because Ann's button reads "Remove" again. Were it still armed, the
    // remaining ones would be Bob at 0 and Zed at 1.
    click(nth_button("Remove", 1)); // Bob
    click(button("Remove for good?"));
    const auto removed = only<link::Command::Remove>(drain(link->commands));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].person, BOB);
}

TEST_F(PeoplePanel, AnAddressWithoutAtIsRefusedWithANoticeAndTheFieldKeepsIt) {
    people();
    drain(link->commands);
    click(field(F::Email));
    type("kim");
    key("Return");
    EXPECT_EQ(state().notice, "Type the email of who to invite");
    EXPECT_EQ(typed(F::Email), "kim");
    EXPECT_TRUE(drain(link->commands).empty());

    type("@acme.test");
    click(button("Invite"));
    const auto sent = only<link::Command::Invite>(drain(link->commands));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].email, "kim@acme.test");

    // The outcome replaces the typed address.
    invited(Delivery{Delivery::Mailed{}});
    EXPECT_TRUE(shows("An invite is on its way to kim@acme.test."));
    EXPECT_EQ(typed(F::Email), "");
}

TEST_F(PeoplePanel, EachOutcomeHasItsSentenceAndWhatToHandOverCanBeCopied) {
    people();
    struct Case {
        Delivery delivery;
        std::string sentence;
        std::optional<std::string> handed;
        float size;
    };
    // A size of 0 is never compared: cases with nothing to hand over leave the loop before that
    // check.
    const std::vector<Case> cases = {
        {Delivery{Delivery::Mailed{}}, "An invite is on its way to kim@acme.test.", std::nullopt, 0},
        {Delivery{Delivery::NotMailed{}},
         "kim@acme.test is invited. They were mailed a moment ago, so no second mail was sent.", std::nullopt, 0},
        {Delivery{Delivery::Link{"https://k.example/join/once"}},
         "kim@acme.test is invited. Send them this link. It works once, and it is not shown again:",
         "https://k.example/join/once", 11.5f},
        {Delivery{Delivery::Address{"https://k.example"}},
         "kim@acme.test is invited. Tell them to sign in to this kestrune with that email:", "https://k.example", 12},
    };
    for (const Case& c : cases) {
        invited(c.delivery);
        const auto all = shown();
        const auto at = std::find(all.begin(), all.end(), c.sentence);
        ASSERT_NE(at, all.end()) << c.sentence;
        EXPECT_EQ(shows("Copy"), c.handed.has_value()) << c.sentence;
        if (!c.handed) continue;
        ASSERT_NE(at + 1, all.end());
        EXPECT_EQ(*(at + 1), *c.handed);
        EXPECT_EQ(*(at + 2), "Copy");
        EXPECT_EQ(world().get<engine::ui::TextBlock>(text_node(*c.handed))->font.size, c.size);
        // No invites are open here, so the copy button is the last one in the sheet.
        EXPECT_EQ(taps().back(), Tap{Tap::Copy{}});
    }
}

TEST_F(PeoplePanel, OpenInvitesSayUntilWhenAndCanBeTakenBack) {
    people({invite(50, "lea@acme.test", wire::Role::Admin, "2027-03-03T10:00:00Z"),
            invite(51, "max@acme.test", wire::Role::Member, "2027-11-21T23:30:00Z")});
    const auto all = shown();
    const auto at = std::find(all.begin(), all.end(), "INVITED");
    ASSERT_NE(at, all.end());
    // Compares everything from the heading to the end of the sheet, so a stray text after the last
    // invite fails too. Only the admin invite names its role.
    EXPECT_EQ(std::vector<std::string>(at + 1, all.end()),
              (std::vector<std::string>{"lea@acme.test", "as an admin · open until 3 Mar", "Take back", "max@acme.test",
                                        "open until 21 Nov", "Take back"}));
    EXPECT_EQ(taps().back(), Tap{Tap::TakeBack{id(51)}});
    // The date is the local one.
    setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    // Kiritimati is 14 hours ahead of UTC, so 23:30 on 21 November becomes 13:30 on the 22nd. The
    // line is asked for directly, without redrawing the panel.
    EXPECT_EQ(view::invite_line(invite(51, "max@acme.test", wire::Role::Member, "2027-11-21T23:30:00Z")),
              "open until 22 Nov");
}

} // namespace
} // namespace view_test
