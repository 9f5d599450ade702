// The new group panel: its name field, one plate per person and agent but the signed-in person,
// choosing and unchoosing with the pointer and the keyboard, and the notices of a refused group
// that leave the form as it was typed.
#include "glass/plate/look.hpp"
#include "open_panel.hpp"

namespace view_test {
namespace {

using F = app::Field;
using C = link::Command;

class NewGroupPanel : public OpenPanel {};

TEST_F(NewGroupPanel, TheNameThenEveryoneButThePersonThenCreate) {
    open(app::Dialog::NewGroup{});
    EXPECT_EQ(world().get<view::Up>(sheet())->panel, view::PanelKind::NewGroup);
    EXPECT_EQ(box(sheet())[2], 430);
    EXPECT_EQ(field_kinds(), std::vector<F::Kind>{F::Title});
    // The teams in the ledger's order: the person's own agent, then each other person and theirs.
    EXPECT_EQ(choices(), (std::vector<Uuid>{FOX, ANN, OWL, BOB}));
    EXPECT_EQ(taps(),
              (std::vector<Tap>{Tap::Pick{FOX}, Tap::Pick{ANN}, Tap::Pick{OWL}, Tap::Pick{BOB}, Tap::Create{}}));
    const auto shown = texts(sheet());
    const std::vector<std::string> start(shown.begin(), shown.begin() + 5);
    EXPECT_EQ(start, (std::vector<std::string>{"New group", "NAME", "launch-plan",
                                               "Lowercase, no spaces: a space becomes -", "MEMBERS"}));
    EXPECT_EQ(shown.back(), "Create group");
    EXPECT_TRUE(shows("Ann Lee") && shows("Owl") && shows("Bob Stone") && shows("Fox"));
    EXPECT_FALSE(shows("Me"));
    EXPECT_TRUE(shows("In a group nobody is asked unless named: write @handle to ask an agent."));
}

TEST_F(NewGroupPanel, APersonAloneStillListsTheirAgents) {
    auto alone = organization();
    std::erase_if(alone->actors, [](const wire::Actor& a) { return a.id == ANN || a.id == BOB || a.id == OWL; });
    link->updates.send(link::Update{link::Update::Snapshot{std::move(alone)}});
    frames();
    open(app::Dialog::NewGroup{});
    EXPECT_EQ(choices(), std::vector<Uuid>{FOX});
}

TEST_F(NewGroupPanel, PlatesAreChosenInTurnAndLitWhileChosen) {
    open(app::Dialog::NewGroup{});
    const Entity first = sheet();
    click(plate(BOB));
    click(plate(ANN));
    frames();
    EXPECT_EQ(state().dialog->get<app::Dialog::NewGroup>()->members, (std::vector<Uuid>{BOB, ANN}));
    const auto lit = world().get<glass::plate::Plate>(plate(ANN))->tint;
    EXPECT_NE(lit, world().get<glass::plate::Plate>(plate(OWL))->tint);
    // The keyboard reaches the plates too: the focused one takes Space.
    engine::ui::set_focus(world(), plate(BOB), engine::ui::FocusCause::Keyboard);
    key(" ");
    frames();
    EXPECT_EQ(state().dialog->get<app::Dialog::NewGroup>()->members, std::vector<Uuid>{ANN});
    EXPECT_EQ(world().get<glass::plate::Plate>(plate(BOB))->tint, world().get<glass::plate::Plate>(plate(OWL))->tint);
    EXPECT_EQ(sheet(), first); // the frame stays while the panel is refilled
}

TEST_F(NewGroupPanel, ARefusedGroupIsANoticeAndTheFormStays) {
    open(app::Dialog::NewGroup{});
    type_into(F::Title, "Road Map");
    click(button("Create group"));
    frames();
    EXPECT_EQ(notice(), "Choose who is in it");
    EXPECT_EQ(typed(F::Title), "Road Map");
    EXPECT_TRUE(drain(link->commands).empty());

    click(plate(OWL));
    frames();
    EXPECT_EQ(typed(F::Title), "Road Map"); // the choice refilled the sheet, and kept the name
    engine::ui::set_focus(world(), field(F::Title), engine::ui::FocusCause::Programmatic);
    key("Return");
    frames();
    const auto made = only<C::MakeGroup>(drain(link->commands));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].title, "road-map");
    EXPECT_EQ(made[0].members, std::vector<Uuid>{OWL});
}

TEST_F(NewGroupPanel, ATakenTitleIsANotice) {
    open(app::Dialog::NewGroup{{ANN}});
    type_into(F::Title, "launch-plan");
    click(button("Create group"));
    frames();
    EXPECT_EQ(notice(), "There is already a group called launch-plan");
    EXPECT_EQ(typed(F::Title), "launch-plan");
}

} // namespace
} // namespace view_test
