// Panels over long lists and small windows: the lists of the New group, Members and People panels
// build only the entries near the view, whatever the size of the organization, and still reach
// their last entry when scrolled there; a sheet never outgrows the window, keeps its title and
// main button in it, and its body, the one thing in it that scrolls (over many people, runners or
// agents too), scrolls to its last row by the wheel's position, the keys and the scroll bar.
#include "panel_fixture.hpp"

#include "view/panels/long_list.hpp"
#include "view/scroll_bar.hpp"

#include <cstdio>

namespace view_test {
namespace {

using engine::ui::ScrollPosition;

// The nth person added to the organization; the names sort after everyone else's, in turn.
Uuid extra(std::uint32_t n) {
    Uuid u;
    u.bytes[0] = 0xE0;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    for (int i = 0; i < 4; ++i) u.bytes[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
    return u;
}
std::string extra_name(std::uint32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "Zed %06u", n);
    return name;
}

enum class Which { NewGroup, Members, People };

class LongLists : public Panel {
protected:
    // The shell's organization with `count` more people, every one of them in "launch-plan", each
    // of them in the People panel's list, and a tenth as many open invites.
    void grow(std::uint32_t count) {
        auto org = organization();
        for (std::uint32_t i = 0; i < count; ++i) {
            org->actors.push_back(actor(extra(i), wire::ActorKind::Person, "z" + std::to_string(i), extra_name(i)));
            org->conversations[0].members.push_back(extra(i));
        }
        std::vector<wire::Actor> people;
        for (const wire::Actor& a : org->actors)
            if (a.kind == wire::ActorKind::Person) people.push_back(a);
        link->updates.send(link::Update{link::Update::Snapshot{std::move(org)}});
        frames();
        state().people = std::move(people);
        state().invites.clear();
        for (std::uint32_t i = 0; i < count / 10; ++i) {
            wire::Invite invite;
            invite.id = extra(1'000'000 + i);
            invite.email = "new" + std::to_string(i) + "@acme.test";
            invite.expires_at = wire::DateTime{1'800'000'000, 0};
            state().invites.push_back(std::move(invite));
        }
    }
    void open_which(Which which) {
        switch (which) {
        case Which::NewGroup: open(app::Dialog::NewGroup{}); break;
        case Which::Members: open(app::Dialog::Members{LAUNCH}); break;
        case Which::People: open(app::Dialog::People{}); break;
        }
        frames(2);
    }
    std::size_t nodes() { return world().descendants(sheet()).size(); }

    Entity body() { return under<view::Body>(sheet()).at(0); }
    // The nodes of the sheet that scroll vertically.
    std::vector<Entity> scrolling_up_and_down() {
        std::vector<Entity> out;
        for (Entity e : under<engine::ui::Style>(sheet()))
            if (world().get<engine::ui::Style>(e)->overflow.y == engine::ui::OverflowAxis::Scroll) out.push_back(e);
        return out;
    }
    // The panel's first long list (the People panel's people, before its invites).
    Entity list() { return under<view::LongList>(sheet()).at(0); }
    float offset(Entity scroller) {
        const auto* scroll = world().get<ScrollPosition>(scroller);
        EXPECT_TRUE(scroll);
        return scroll ? scroll->offset.y : -1;
    }
    float room(Entity scroller) {
        const auto& n = node(scroller);
        return std::max((n.computed.content_size.y - n.computed.size.y) * n.computed.inverse_scale_factor, 0.0f);
    }
    // Scrolls to the end and stays there while the entries built there are measured.
    void scroll_to_end(Entity scroller) {
        for (int i = 0; i < 12; ++i) {
            world().get_mut<ScrollPosition>(scroller)->offset.y = 1e9f;
            frames(2);
        }
    }
    // Scrolls until the list's end meets the bottom of the scroller's view, as the entries built
    // there are measured.
    void scroll_to_end_of(Entity list, Entity scroller) {
        for (int i = 0; i < 12; ++i) {
            const auto l = box(list), s = box(scroller);
            world().get_mut<ScrollPosition>(scroller)->offset.y = offset(scroller) + (l[1] + l[3]) - (s[1] + s[3]);
            frames(2);
        }
    }
    // Whether the node lies wholly inside the box (left, top, width, height), give or take a pixel.
    bool within(Entity e, std::array<float, 4> outer) {
        const auto b = box(e);
        return b[2] > 0 && b[3] > 0 && b[0] >= outer[0] - 1 && b[1] >= outer[1] - 1 &&
               b[0] + b[2] <= outer[0] + outer[2] + 1 && b[1] + b[3] <= outer[1] + outer[3] + 1;
    }
    bool seen_in(Entity e, Entity scroller) { return within(e, box(scroller)); }
    // The texts wholly in the scroller's view, in tree order.
    std::vector<std::string> seen_texts(Entity scroller) {
        std::vector<std::string> out;
        for (Entity e : under<engine::ui::TextBlock>(scroller))
            if (seen_in(e, scroller)) out.push_back(world().get<engine::ui::TextBlock>(e)->text);
        return out;
    }
};

// How many nodes the sheet may hold, whatever the organization's size: a screenful of entries and
// the margins built around it.
constexpr std::size_t NODES_AT_MOST = 2500;

TEST_F(LongLists, OnlyTheEntriesNearTheViewAreBuiltAndTheLastIsReached) {
    for (const Which which : {Which::NewGroup, Which::Members, Which::People}) {
        for (const std::uint32_t count : {10u, 5'000u, 50'000u}) {
            SCOPED_TRACE(std::to_string(int(which)) + " panel over " + std::to_string(count) + " more people");
            state().dialog.reset();
            state().dirty_panel = true;
            grow(count);
            open_which(which);
            const std::size_t opened = nodes();
            EXPECT_LE(opened, NODES_AT_MOST);
            if (count == 10) {
                // A short list is built whole.
                for (std::uint32_t i = 0; i < count; ++i) EXPECT_TRUE(shows(extra_name(i))) << extra_name(i);
                continue;
            }
            EXPECT_FALSE(shows(extra_name(count - 1)));
            const Entity scroller = body();
            scroll_to_end_of(list(), scroller);
            EXPECT_LE(nodes(), NODES_AT_MOST);
            const Entity last = text_node(extra_name(count - 1));
            ASSERT_TRUE(last) << "the last person is built at the end of the list";
            EXPECT_TRUE(seen_in(last, scroller));
            EXPECT_FALSE(shows(extra_name(0)));
        }
    }
}

TEST_F(LongLists, AListKeepsItsPlaceWhenThePanelIsBuiltAgain) {
    grow(5'000);
    open_which(Which::Members);
    const Entity scroller = body();
    world().get_mut<ScrollPosition>(scroller)->offset.y = 40'000;
    frames(4);
    const float at = offset(scroller);
    ASSERT_GT(at, 30'000);
    const std::vector<std::string> before = seen_texts(body());
    ASSERT_FALSE(before.empty());
    // Anything the ledger reports rebuilds the members panel.
    state().dirty_panel = true;
    frames();
    EXPECT_NEAR(offset(body()), at, 1);
    EXPECT_EQ(seen_texts(body()), before);
}

TEST_F(LongLists, ThePillsOfALineFitTheListsWidth) {
    grow(400);
    open_which(Which::NewGroup);
    // Each pill sits on a line of the list.
    const Entity first = under<view::Choice>(sheet()).at(0);
    const auto list_box = box(world().parent(world().parent(first)));
    for (Entity plate : under<view::Choice>(sheet())) EXPECT_TRUE(within(plate, list_box));
}

class SmallWindow : public LongLists {
protected:
    void SetUp() override {
        LongLists::SetUp();
        resize(500, 400);
        frames();
    }
    std::array<float, 4> window() { return {0, 0, 500, 400}; }
    // `count` runners hosted here, "desk 1" onwards, the first with `agents` agents in its settings.
    void host(std::uint32_t count, std::uint32_t agents) {
        std::string described = R"({"options":[{"key":"sandbox","title":"Sandbox","kind":"switch","value":true}],)"
                                R"("agents":{)";
        for (std::uint32_t i = 0; i < agents; ++i)
            described += (i ? "," : "") + ("\"" + extra(i).to_string() + R"(":{"handle":"z)" + std::to_string(i) +
                                           R"(","folder":"/a/z)" + std::to_string(i) + "\"}");
        described += "}}";
        std::vector<hosting::SlotView> slots;
        for (std::uint32_t n = 1; n <= count; ++n) {
            hosting::SlotView v;
            v.path = "/home/me/.velmor/hosted/k/acme.json";
            v.name = "desk " + std::to_string(n);
            v.state = hosting::SlotState{hosting::SlotState::Stopped{}};
            v.slot = n;
            if (n == 1) v.options = *engine::Json::parse(described);
            slots.push_back(std::move(v));
        }
        report(std::move(slots));
    }
};

TEST_F(SmallWindow, TheTitleAndTheMainButtonStayInTheWindowAndTheBodyScrollsToItsEnd) {
    grow(300);
    host(12, 20);
    struct Case {
        app::Dialog dialog;
        std::string first; // the title, or the first text of a panel without one
        std::optional<std::string> button;
    };
    const std::vector<Case> cases{
        {app::Dialog::Shortcuts{}, "Keyboard shortcuts", std::nullopt},
        {app::Dialog::NewAgent{}, "New agent", "Create agent"},
        {app::Dialog::NewGroup{}, "New group", "Create group"},
        {app::Dialog::Members{LAUNCH}, "launch-plan", std::nullopt},
        {app::Dialog::People{}, "People in Acme", std::nullopt},
        {app::Dialog::Runners{}, "Runners", std::nullopt},
        {app::Dialog::RunnerSettings{1}, "Settings of desk 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        state().dialog.reset();
        state().dirty_panel = true;
        frames();
        open(c.dialog);
        frames(2);
        EXPECT_TRUE(within(sheet(), window()));
        EXPECT_LE(box(sheet())[3], 400 - 32 + 1);
        ASSERT_TRUE(text_node(c.first));
        EXPECT_TRUE(within(text_node(c.first), window()));
        if (c.button) {
            EXPECT_TRUE(within(button(*c.button), window()));
        }
        const Entity part = body();
        ASSERT_GT(room(part), 0) << "the body is taller than the sheet lets it be";
        // The body is the one thing that scrolls: a list scrolling inside it would be a second
        // scroll bar beside the body's.
        EXPECT_EQ(scrolling_up_and_down(), std::vector<Entity>{part});
        scroll_to_end(part);
        EXPECT_NEAR(offset(part), room(part), 1);
        // Its last line is in view, and the title and the button have not moved.
        const auto lines = under<engine::ui::TextBlock>(part);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(seen_in(lines.back(), part));
        EXPECT_TRUE(within(text_node(c.first), window()));
        if (c.button) {
            EXPECT_TRUE(within(button(*c.button), window()));
        }
    }
}

TEST_F(SmallWindow, TheKeysAndTheScrollBarMoveTheBody) {
    open(app::Dialog::Shortcuts{});
    frames(2);
    const Entity part = body();
    ASSERT_GT(room(part), 0);
    key("PageDown");
    frames();
    const float paged = offset(part);
    EXPECT_GT(paged, 100);
    key("End");
    frames();
    EXPECT_NEAR(offset(part), room(part), 1);
    key("PageUp");
    frames();
    EXPECT_LT(offset(part), room(part) - 100);
    key("Home");
    frames();
    EXPECT_EQ(offset(part), 0);

    // The bar shows beside the body; a press near its bottom takes the body to its end.
    Entity bar;
    for (Entity e : under<view::ScrollBar>(sheet()))
        if (world().get<view::ScrollBar>(e)->scroller == part) bar = e;
    ASSERT_TRUE(bar);
    const auto b = box(bar);
    ASSERT_GT(b[3], 0);
    const float x = b[0] + b[2] / 2, y = b[1] + b[3] - 1;
    send({engine::PointerMoved{x, y}, engine::PointerButtonInput{engine::PointerButton::left, true, x, y},
          engine::PointerButtonInput{engine::PointerButton::left, false, x, y}});
    frames(2);
    EXPECT_GT(offset(part), room(part) * 0.9f);
}

TEST_F(SmallWindow, AControlTheKeyboardMovesToIsScrolledIntoView) {
    grow(300);
    open(app::Dialog::NewGroup{});
    frames(2);
    const Entity part = body();
    // A pill built below the view, as Tab reaches it.
    Entity below;
    for (Entity plate : under<view::Choice>(sheet()))
        if (box(plate)[1] > box(part)[1] + box(part)[3] + 40) below = plate;
    ASSERT_TRUE(below);
    const Uuid who = world().get<view::Choice>(below)->id;
    engine::ui::set_focus(world(), below, engine::ui::FocusCause::Keyboard);
    frames(3);
    // The list builds its entries anew around the new view, and the keyboard stays on that pill.
    const Entity now = plate(who);
    ASSERT_TRUE(now);
    EXPECT_EQ(engine::ui::focused(world()), now);
    EXPECT_TRUE(seen_in(now, part));
    // The wheel may take the view away from it again.
    const float there = offset(part);
    world().get_mut<ScrollPosition>(part)->offset.y = 0;
    frames(3);
    EXPECT_EQ(offset(part), 0);
    EXPECT_GT(there, 0);
}

TEST_F(LongLists, AtTheDefaultSizeALongListLeavesTheTitleAndCreateGroupInTheWindow) {
    grow(2'000);
    open_which(Which::NewGroup);
    const std::array<float, 4> whole{0, 0, 1180, 780};
    EXPECT_TRUE(within(sheet(), whole));
    EXPECT_TRUE(within(text_node("New group"), whole));
    EXPECT_TRUE(within(button("Create group"), whole));
}

} // namespace
} // namespace view_test
