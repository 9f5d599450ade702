// The sidebar built from the shell's organization: its head's link line, the sections of the list
// in order with their badges, selection and presses, and the foot.
#include "view_fixture.hpp"

#include "glass/row/row.hpp"
#include "view/sidebar/sidebar.hpp"

namespace view_test {
namespace {

using namespace engine::ui;
using velmor_client::glass::row::Row;

class Sidebar : public Views {
protected:
    void rebuild() {
        state().dirty_sidebar = true;
        frames();
    }
    // The list's words: without the plus buttons' icons and their empty labels.
    std::vector<std::string> list() {
        std::vector<std::string> words;
        for (auto& text : texts(region(Region::List)))
            if (!text.empty() && static_cast<unsigned char>(text[0]) != 0xEE) words.push_back(std::move(text));
        return words;
    }
    // The pressable row (or plain node) whose texts hold `text`: the nearest ancestor of that text
    // that is a direct child of a list or an agents' column.
    Entity row_of(const std::string& text) {
        for (Entity e : under<TextBlock>(region(Region::List))) {
            if (world().get<TextBlock>(e)->text != text) continue;
            Entity at = e;
            while (at && !world().has<Row>(at) && !is_plain_row(at)) at = world().parent(at);
            return at;
        }
        return {};
    }
    bool is_plain_row(Entity e) {
        const Entity up = world().parent(e);
        return up == region(Region::List) && !world().has<Row>(e) && world().has<Style>(e) &&
               world().get<Style>(e)->padding == Edges::axes(Val::px(10), Val::px(7));
    }
    std::optional<Tap> tap_of(Entity e) {
        const auto* tap = world().get<app::Tap>(e);
        return tap ? std::optional<Tap>(*tap) : std::nullopt;
    }
    bool selected(const std::string& text) {
        const Entity row = row_of(text);
        return row && world().has<Row>(row) && world().get<Row>(row)->selected;
    }
    std::ptrdiff_t place(const std::vector<std::string>& in, const std::string& text) {
        const auto at = std::find(in.begin(), in.end(), text);
        return at == in.end() ? -1 : at - in.begin();
    }
};

TEST_F(Sidebar, TheHeadSaysWhoseItIsAndHowTheLinkIs) {
    frames();
    EXPECT_EQ(texts(region(Region::SidebarHead)), (std::vector<std::string>{"V", "Velmor", "connecting…"}));
    EXPECT_TRUE(texts(region(Region::SidebarFoot)).empty());

    signed_in();
    struct Case {
        bool up;
        std::optional<std::string> failure;
        std::string slug, line;
    };
    const Case cases[] = {
        {true, std::nullopt, "acme", "live"}, // the name in other letter case
        {true, std::nullopt, "ACME", "live"},
        {true, std::nullopt, "", "live"},
        {true, std::nullopt, "acme-eu", "live · acme-eu"},
        {false, std::nullopt, "acme", "connecting…"},
        {false, std::string("refused"), "acme", "reconnecting…"},
    };
    for (const Case& c : cases) {
        state().link_up = c.up;
        state().status = c.failure;
        state().ledger.me->org_slug = c.slug;
        rebuild();
        EXPECT_EQ(texts(region(Region::SidebarHead)), (std::vector<std::string>{"A", "Acme", c.line})) << c.slug;
    }

    state().announced = velmor_client::update::Release{"0.4.0", "https://example.test/0.4.0"};
    rebuild();
    const auto head = texts(region(Region::SidebarHead));
    EXPECT_EQ(head.back(), "Update to 0.4.0");
    const auto taps = under<app::Tap>(region(Region::SidebarHead));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(*world().get<app::Tap>(taps[0]), Tap{Tap::Update{}});
}

TEST_F(Sidebar, TeamsThenGroupsWithTheirRowsAndBadges) {
    frames();
    // Before the first snapshot: the two headers and the line about groups.
    EXPECT_EQ(list(), (std::vector<std::string>{"TEAMS", "GROUPS",
                                                "No groups yet. Make one to put people and agents in the same room."}));

    signed_in();
    const auto shown = list();
    const std::vector<std::string> in_order = {"TEAMS",
                                               "Me",
                                               "you",
                                               "Fox",
                                               "New agent",
                                               "Ann Lee",
                                               "Owl",
                                               "Bob Stone",
                                               "GROUPS",
                                               "launch-plan",
                                               "3 members",
                                               "Old Days",
                                               "you are no longer in it"};
    std::ptrdiff_t last = -1;
    for (const auto& text : in_order) {
        const auto at = place(shown, text);
        EXPECT_GT(at, last) << text;
        last = at;
    }
    // launch-plan has 2 unread; the direct message with Ann none, Bob has no direct message.
    EXPECT_EQ(texts(row_of("launch-plan")).back(), "2");
    EXPECT_EQ(texts(row_of("Ann Lee")), (std::vector<std::string>{"AL", "Ann Lee"}));
    EXPECT_EQ(texts(row_of("Bob Stone")), (std::vector<std::string>{"BS", "Bob Stone"}));

    for (auto& c : state().ledger.conversations)
        if (c.id == DM_ANN) c.unread = 100;
    rebuild();
    EXPECT_EQ(texts(row_of("Ann Lee")).back(), "99+");

    // A group that was left keeps its row, muted, and says so.
    const Entity old = row_of("Old Days");
    EXPECT_EQ(texts(old), (std::vector<std::string>{"#", "Old Days", "you are no longer in it"}));
}

TEST_F(Sidebar, OnesOwnRowTakesNoPressesTheOthersOpenTheirConversation) {
    signed_in();
    const Entity me = row_of("Me");
    ASSERT_TRUE(me);
    EXPECT_FALSE(world().has<Row>(me));
    EXPECT_FALSE(world().has<engine::ui::Button>(me));
    for (Entity e = me; e; e = world().parent(e)) EXPECT_FALSE(world().has<app::Tap>(e));

    EXPECT_EQ(tap_of(row_of("Fox")), Tap(Tap::Open{true, FOX}));
    EXPECT_EQ(tap_of(row_of("Ann Lee")), Tap(Tap::Open{true, ANN}));
    EXPECT_EQ(tap_of(row_of("launch-plan")), Tap(Tap::Open{false, LAUNCH}));
    EXPECT_EQ(tap_of(row_of("Old Days")), Tap(Tap::Open{false, OLD}));

    // A press on a row opens it and the row is lit in the rebuilt list.
    frames(2);
    click(row_of("Ann Lee"));
    frames();
    EXPECT_EQ(state().mode, app::ComposerMode::Conversation);
    EXPECT_EQ(state().open_id, DM_ANN);
    EXPECT_TRUE(selected("Ann Lee"));
    EXPECT_FALSE(selected("launch-plan"));
}

TEST_F(Sidebar, TheOpenConversationsRowIsLit) {
    signed_in();
    struct Case {
        app::ComposerMode mode;
        wire::Uuid id;
        std::vector<std::string> lit;
    };
    const Case cases[] = {
        {app::ComposerMode::Nothing, LAUNCH, {}},
        {app::ComposerMode::Conversation, LAUNCH, {"launch-plan"}},
        {app::ComposerMode::Conversation, DM_ANN, {"Ann Lee"}},
        {app::ComposerMode::Person, FOX, {"Fox"}},
        {app::ComposerMode::Person, BOB, {"Bob Stone"}},
    };
    for (const Case& c : cases) {
        state().mode = c.mode;
        state().open_id = c.id;
        rebuild();
        std::vector<std::string> lit;
        for (const char* name : {"Fox", "Ann Lee", "Owl", "Bob Stone", "launch-plan", "Old Days", "New agent"})
            if (selected(name)) lit.push_back(name);
        EXPECT_EQ(lit, c.lit);
    }
}

TEST_F(Sidebar, NewAgentClosesOnesOwnAgentsOnlyWhenThereAreRunners) {
    signed_in();
    const Entity row = row_of("New agent");
    ASSERT_TRUE(row);
    EXPECT_EQ(tap_of(row), Tap(Tap::NewAgent{}));
    // The last row of the column under one's own row, after Fox.
    const Entity column = world().parent(row);
    EXPECT_EQ(children(column).back(), row);
    EXPECT_EQ(world().parent(row_of("Fox")), column);

    state().ledger.runners.clear();
    rebuild();
    EXPECT_FALSE(row_of("New agent"));
    EXPECT_EQ(place(list(), "New agent"), -1);
}

TEST_F(Sidebar, AnAgentsStatusLabelAndDetailUnlessReady) {
    signed_in();
    // Ann's agent: without a runner it is away and says why; on a runner that is here it is ready
    // and says nothing more.
    EXPECT_EQ(texts(row_of("Owl")), (std::vector<std::string>{"O", "Owl", "away", "its runner is not listed"}));
    state().ledger.actors.at(OWL).runner = ANNS_BOX;
    rebuild();
    EXPECT_EQ(texts(row_of("Owl")), (std::vector<std::string>{"O", "Owl", "ready"}));
    // A person has no status: the name alone.
    EXPECT_EQ(texts(row_of("Bob Stone")), (std::vector<std::string>{"BS", "Bob Stone"}));
}

TEST_F(Sidebar, TheFootShowsThePersonAndSignOut) {
    signed_in();
    auto foot = texts(region(Region::SidebarFoot));
    EXPECT_EQ(foot, (std::vector<std::string>{"M", "Me", "@me", "Sign out"}));
    state().hosting_setup.emplace();
    rebuild();
    foot = texts(region(Region::SidebarFoot));
    EXPECT_EQ(foot, (std::vector<std::string>{"M", "Me", "@me", "Runners", "Sign out"}));
    std::vector<Tap> taps;
    for (Entity e : under<app::Tap>(region(Region::SidebarFoot))) taps.push_back(*world().get<app::Tap>(e));
    EXPECT_EQ(taps, (std::vector<Tap>{Tap::Runners{}, Tap::SignOut{}}));
}

TEST_F(Sidebar, ALongListBuildsOnlyTheEntriesInView) {
    signed_in();
    // Five hundred more people, named so that they follow everyone else.
    for (int i = 0; i < 500; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Zed %03d", i);
        velmor_client::ledger::insert_actor(state().ledger.actors,
                                            actor(id(1000 + i), wire::ActorKind::Person, name, name));
    }
    rebuild();
    frames(2);
    auto shown = list();
    EXPECT_NE(place(shown, "Me"), -1);
    EXPECT_NE(place(shown, "Zed 000"), -1);
    EXPECT_EQ(place(shown, "Zed 499"), -1);
    EXPECT_EQ(place(shown, "GROUPS"), -1);
    EXPECT_LT(children(region(Region::List)).size(), 200u);
    // The spacer below keeps the list as long as all of it: scrolled to its end, the groups show.
    const Entity list_region = region(Region::List);
    const float content = node(list_region).computed.content_size.y;
    EXPECT_GT(content, 500 * 40.0f);
    world().get_mut<engine::ui::ScrollPosition>(list_region)->offset.y = content;
    frames(3);
    shown = list();
    EXPECT_NE(place(shown, "GROUPS"), -1);
    EXPECT_NE(place(shown, "Zed 499"), -1);
    EXPECT_EQ(place(shown, "Me"), -1);
    EXPECT_NE(row_of("launch-plan"), Entity{});
}

} // namespace
} // namespace view_test
