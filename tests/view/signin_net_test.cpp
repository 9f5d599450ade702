// The sign-in panel against the stand-in Kestrune: the person picks their own kestrune, opens the
// token field, types the address and a token with the keyboard, presses Return, and the link
// signs in: the panel closes and the sidebar's regions are built again.
#include "view_fixture.hpp"

#include "fixture.hpp" // the link tests' workspace on the stand-in

#include <thread>

namespace view_test {
namespace {

using namespace engine::ui;
using velmor_test::Kestrune;

class SignInNet : public Views {
protected:
    Entity button_saying(const std::string& text) {
        for (Entity e : under<app::Tap>(region(Region::Panel)))
            for (const std::string& shown : texts(e))
                if (shown == text) return e;
        return {};
    }
    // Frames until `done` holds, for up to ten seconds of the wall clock.
    template <class F> bool until(F done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(SignInNet, ATokenTypedIntoThePanelSignsInAndClosesIt) {
    Kestrune server;
    link_test::serve_workspace(server);
    state().dialog = app::Dialog::SignIn{std::nullopt, SignInStep::Email{}};
    state().dirty_panel = true;
    frames(2);

    click(button_saying("Use your own kestrune"));
    frames();
    ASSERT_TRUE(state().dialog->get<app::Dialog::SignIn>()->step.is<SignInStep::Address>());
    click(button_saying("Advanced"));
    frames();
    ASSERT_TRUE(field(app::Field::Token));

    click(field(app::Field::Address));
    type(server.url());
    // Tab moves on to the token field.
    key("Tab");
    EXPECT_EQ(engine::ui::focused(world()), field(app::Field::Token));
    type("person-token");
    EXPECT_EQ(world().get<EditableText>(field(app::Field::Token))->text, "person-token");
    EXPECT_EQ(world().get<EditableText>(field(app::Field::Token))->display(), "••••••••••••");

    // Something in each of the sidebar's regions, which signing in builds afresh.
    std::vector<Entity> old;
    for (Region::Kind kind : {Region::SidebarHead, Region::List, Region::SidebarFoot}) {
        const Entity mark = world().spawn(UiNode{}, Style{});
        world().set_parent(mark, region(kind));
        old.push_back(mark);
    }
    key("Return");
    frames(2);
    // The stream greets the client, which then reads the workspace.
    server.socket(0).text(link_test::hello(0));
    ASSERT_TRUE(until([&] { return state().link_up; }))
        << "the link never came up; status: " << state().status.value_or("-") << "; dialog status: "
        << (state().dialog && state().dialog->get<app::Dialog::SignIn>()
                ? state().dialog->get<app::Dialog::SignIn>()->status.value_or("-")
                : std::string("no sign-in dialog"))
        << "; requests: " << server.count() << " " << (server.count() ? server.requests()[0].target : "");
    frames(2);

    EXPECT_FALSE(state().dialog);
    EXPECT_TRUE(children(region(Region::Panel)).empty());
    for (Entity e : old) EXPECT_FALSE(world().alive(e));
    ASSERT_TRUE(state().ledger.me);
    EXPECT_EQ(state().ledger.me->org_slug, "acme");
    const auto me = server.request(0);
    EXPECT_EQ(me.header("Authorization"), std::optional<std::string>("Bearer person-token"));
    EXPECT_EQ(world().get<Style>(part(Part::Root))->display, Display::Flex);
}

} // namespace
} // namespace view_test
