// The go-to palette worked by the keyboard: its field takes the focus, the list follows the typed
// text and the arrows, and a row goes to the entry it was drawn for.
#include "view_fixture.hpp"

#include "glass/row/row.hpp"

namespace view_test {
namespace {

using namespace engine::ui;
using velmor_client::glass::row::Row;

class Palette : public Views {
protected:
    void open() {
        signed_in();
        world().resource_mut<app::Presses>().taps.push_back(Tap{Tap::Palette{}});
        frames(2);
    }
    Entity results() { return region(Region::Results); }
    std::vector<Entity> rows() { return under<Row>(results()); }
    // The place of the lit row, or -1.
    int lit() {
        const auto all = rows();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (world().get<Row>(all[i])->selected) return int(i);
        return -1;
    }
    std::uint64_t selection() { return state().dialog->get<app::Dialog::Palette>()->row; }
    // An arrow key, known by where it sits on the keyboard.
    void arrow(bool up) {
        engine::KeyInput k;
        k.pressed = true;
        k.logical = up ? "ArrowUp" : "ArrowDown";
        k.physical = up ? 82 : 81;
        send({k});
        frames();
    }
    std::string title(Entity row) { return texts(row).at(1); }
};

TEST_F(Palette, OpensWithItsFieldFocusedAndTheFirstRowLit) {
    open();
    ASSERT_TRUE(state().dialog && state().dialog->is<app::Dialog::Palette>());
    EXPECT_EQ(focused(world()), field(app::Field::Search));
    EXPECT_FALSE(rows().empty());
    EXPECT_LE(rows().size(), 8u);
    EXPECT_EQ(lit(), 0);
    const auto sheet = texts(region(Region::Panel));
    for (const char* word : {"Go to someone, a group, or a command…", "↑ ↓", "choose", "Return", "go", "Esc", "close"})
        EXPECT_NE(std::find(sheet.begin(), sheet.end(), word), sheet.end()) << word;
}

TEST_F(Palette, ArrowsWrapAndANewQueryStartsAtTheTop) {
    open();
    const int n = int(rows().size());
    ASSERT_GE(n, 3);
    arrow(true); // up from the first row: the last
    EXPECT_EQ(selection(), std::uint64_t(n - 1));
    EXPECT_EQ(lit(), n - 1);
    arrow(false); // down from the last: the first
    EXPECT_EQ(lit(), 0);
    arrow(false);
    arrow(false);
    EXPECT_EQ(lit(), 2);

    type("a");
    EXPECT_EQ(selection(), 0u);
    EXPECT_EQ(lit(), 0);
    // Typing while the first row is lit changes only the list.
    const auto before = rows().size();
    type("n");
    EXPECT_EQ(lit(), 0);
    EXPECT_LE(rows().size(), before);
    EXPECT_EQ(title(rows().at(0)), "Ann Lee");
}

TEST_F(Palette, NoMatchShowsItsLine) {
    open();
    type("zzqx");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(texts(results()), std::vector<std::string>{"Nothing here goes by that name"});
    key("Backspace");
    key("Backspace");
    key("Backspace");
    key("Backspace");
    EXPECT_FALSE(rows().empty());
}

TEST_F(Palette, EachKindOfEntryHasItsPicture) {
    open();
    type("o");
    // People show their initials, groups "#", commands "›" and, when they have a shortcut, its key
    // cap at the end.
    bool person = false, group = false, command = false, plain_command = false;
    for (Entity row : rows()) {
        const auto shown = texts(row);
        if (shown.at(1) == "Bob Stone") person = shown.at(0) == "BS";
        if (shown.at(1) == "Old Days") group = shown.at(0) == "#";
        if (shown.at(1) == "New group") command = shown == std::vector<std::string>{"›", "New group", "Ctrl+N"};
        if (shown.at(1) == "Sign out") plain_command = shown.size() == 2;
    }
    EXPECT_TRUE(person);
    EXPECT_TRUE(group);
    EXPECT_TRUE(command);
    EXPECT_TRUE(plain_command);
}

TEST_F(Palette, ARowGoesToTheEntryItWasDrawnFor) {
    open();
    type("ann");
    const Entity first = rows().at(0);
    ASSERT_EQ(title(first), "Ann Lee");
    EXPECT_EQ(*world().get<app::Tap>(first), (Tap{Tap::Go{0, {Tap{Tap::Open{true, ANN}}}}}));

    // Someone new who would now be listed first arrives before the press.
    velmor_client::ledger::insert_actor(state().ledger.actors,
                                        actor(id(60), wire::ActorKind::Person, "ann0", "Ann Aaron"));
    frames(2);
    click(first);
    frames(2);
    EXPECT_FALSE(state().dialog);
    EXPECT_EQ(state().mode, app::ComposerMode::Conversation);
    EXPECT_EQ(state().open_id, DM_ANN);
}

TEST_F(Palette, SwitchingTheLookRedrawsTheList) {
    open();
    const Entity before = rows().at(0);
    world().resource_mut<app::Presses>().taps.push_back(Tap{Tap::Theme{}});
    frames(2);
    ASSERT_FALSE(rows().empty());
    EXPECT_NE(rows().at(0), before);
    velmor_client::theme::DARK = 0;
}

} // namespace
} // namespace view_test
