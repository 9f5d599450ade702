// The conversation head for each kind of subject: a group with its member line and Members
// button, a group that was left, a direct message, a person picked with no conversation yet.
#include "view_fixture.hpp"

namespace view_test {
namespace {

using namespace engine::ui;

class Head : public Views {
protected:
    std::vector<std::string> open(app::ComposerMode mode, wire::Uuid what) {
        state().mode = mode;
        state().open_id = what;
        state().dirty_head = true;
        frames();
        return texts(region(Region::Head));
    }
    std::vector<Tap> taps() {
        std::vector<Tap> out;
        for (Entity e : under<app::Tap>(region(Region::Head))) out.push_back(*world().get<app::Tap>(e));
        return out;
    }
};

TEST_F(Head, ShowsTheSubjectOfWhatIsOpen) {
    signed_in();
    // Avatar glyph, title, the members with "you" first, then the Members button's label.
    EXPECT_EQ(open(app::ComposerMode::Conversation, LAUNCH),
              (std::vector<std::string>{"#", "launch-plan", "you, Ann Lee, Fox", "Members"}));
    EXPECT_EQ(taps(), std::vector<Tap>{Tap{Tap::Members{}}});

    // A group the person left has no Members button.
    EXPECT_EQ(open(app::ComposerMode::Conversation, OLD),
              (std::vector<std::string>{"#", "Old Days", "you, Bob Stone"}));
    EXPECT_TRUE(taps().empty());

    // A direct message shows the other member; a person picked shows the person.
    auto dm = open(app::ComposerMode::Conversation, DM_ANN);
    EXPECT_EQ(std::vector<std::string>(dm.end() - 2, dm.end()), (std::vector<std::string>{"Ann Lee", "@ann"}));
    auto person = open(app::ComposerMode::Person, BOB);
    EXPECT_EQ(std::vector<std::string>(person.end() - 2, person.end()),
              (std::vector<std::string>{"Bob Stone", "@bob"}));

    // An agent of the person's own, with its status at the right.
    auto agent = open(app::ComposerMode::Person, FOX);
    ASSERT_GE(agent.size(), 3u);
    EXPECT_NE(std::find(agent.begin(), agent.end(), "Fox"), agent.end());
    EXPECT_NE(std::find(agent.begin(), agent.end(), "your agent"), agent.end());

    // Nothing open, or an unknown subject: an empty head.
    EXPECT_TRUE(open(app::ComposerMode::Nothing, LAUNCH).empty());
    EXPECT_TRUE(open(app::ComposerMode::Conversation, id(77)).empty());
}

TEST_F(Head, ADirectMessageWithSomeoneUnknownReadsLikeAGroupWithoutMembers) {
    signed_in();
    wire::Conversation odd;
    odd.id = id(40);
    odd.kind = wire::ConversationKind::DirectMessage;
    odd.members = {ME, id(41)};
    state().ledger.conversations.push_back(odd);
    const auto shown = open(app::ComposerMode::Conversation, id(40));
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "#");
    EXPECT_EQ(shown[1], state().ledger.title(odd));
    EXPECT_TRUE(taps().empty());
}

} // namespace
} // namespace view_test
