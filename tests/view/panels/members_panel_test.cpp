// The members panel of a group: the members the ledger knows (the person first, then by name)
// with Leave or Remove, the people and agents to add, and the panel following the group as members
// come and go.
#include "open_panel.hpp"

namespace view_test {
namespace {

using C = link::Command;

class MembersPanel : public OpenPanel {
protected:
    void changed(std::int64_t seq, const std::string& change, const Uuid& who) {
        wire::Event e;
        e.seq = seq;
        e.kind = wire::EventKind::MemberChanged;
        e.conversation = LAUNCH;
        e.actor = ME;
        e.body = *wire::Json::parse(R"({")" + change + R"(":")" + who.to_string() + R"("})");
        link->updates.send(link::Update{link::Update::Frame{wire::Frame{e}}});
        frames(2);
        drain(link->commands);
    }
    // Each member row's name and the Tap of its button.
    std::vector<std::pair<std::string, Tap>> rows() {
        std::vector<std::pair<std::string, Tap>> out;
        for (Entity e : under<app::Tap>(sheet())) {
            const Tap tap = *world().get<app::Tap>(e);
            if (!tap.is<Tap::TakeOut>()) continue;
            const auto line = texts(world().parent(e));
            out.emplace_back(line[1], tap); // after the avatar's initials
        }
        return out;
    }
};

TEST_F(MembersPanel, MembersPersonFirstThenWhoCanBeAdded) {
    open(app::Dialog::Members{LAUNCH});
    EXPECT_EQ(box(sheet())[2], 430);
    const auto shown = texts(sheet());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "launch-plan");
    EXPECT_EQ(shown[1], "MEMBERS");
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, Tap>>{
                          {"Me (you)", Tap::TakeOut{ME}}, {"Ann Lee", Tap::TakeOut{ANN}}, {"Fox", Tap::TakeOut{FOX}}}));
    EXPECT_TRUE(shows("Leave"));
    EXPECT_TRUE(shows("ADD"));
    // Those outside the group in the teams' order: Ann's agent, then Bob.
    EXPECT_EQ(choices(), (std::vector<Uuid>{OWL, BOB}));
    EXPECT_EQ(texts(plate(OWL)), (std::vector<std::string>{"+", "O", "Owl"}));
    EXPECT_EQ(shown.back(), "Someone added reads only what is said from then on. Someone taken out keeps what was said "
                            "while they were in.");
}

TEST_F(MembersPanel, ThePanelFollowsWhoIsInTheGroup) {
    open(app::Dialog::Members{LAUNCH});
    const Entity first = sheet();
    changed(8, "added", BOB);
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[1].first, "Ann Lee");
    EXPECT_EQ(rows()[2].first, "Bob Stone");
    EXPECT_EQ(choices(), std::vector<Uuid>{OWL});
    // Everyone in: nothing to add, no ADD.
    changed(9, "added", OWL);
    EXPECT_TRUE(choices().empty());
    EXPECT_FALSE(shows("ADD"));
    changed(10, "removed", ANN);
    EXPECT_EQ(choices(), std::vector<Uuid>{ANN});
    EXPECT_EQ(sheet(), first);
}

TEST_F(MembersPanel, RemoveAndAddAskTheLink) {
    open(app::Dialog::Members{LAUNCH});
    Entity remove_ann;
    for (Entity e : under<app::Tap>(sheet()))
        if (*world().get<app::Tap>(e) == Tap{Tap::TakeOut{ANN}}) remove_ann = e;
    click(remove_ann);
    click(plate(BOB));
    const auto sent = drain(link->commands);
    const auto out = only<C::TakeOut>(sent);
    const auto in = only<C::Add>(sent);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(out[0].conversation, LAUNCH);
    EXPECT_EQ(out[0].actor, ANN);
    EXPECT_EQ(in[0].conversation, LAUNCH);
    EXPECT_EQ(in[0].actor, BOB);
}

TEST_F(MembersPanel, AGroupNotKnownYetListsNobody) {
    open(app::Dialog::Members{Uuid::nil()});
    EXPECT_TRUE(taps().empty());
    EXPECT_FALSE(shows("MEMBERS"));
}

} // namespace
} // namespace view_test
