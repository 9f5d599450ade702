// The keyboard shortcuts panel: the described rows of the shortcut table, in its order, each with
// the keys as this platform writes them; long descriptions wrap beside caps that keep their size.
#include "open_panel.hpp"

namespace view_test {
namespace {

class ShortcutsPanel : public OpenPanel {
protected:
    // The list's lines: each a description and a key cap. The list is the sheet's body, under
    // the title.
    std::vector<Entity> lines() {
        const auto body = children(under<view::Body>(sheet()).at(0));
        return children(body.at(0));
    }
};

TEST_F(ShortcutsPanel, FourteenLinesWithTheirKeys) {
    open(app::Dialog::Shortcuts{});
    EXPECT_EQ(world().get<view::Up>(sheet())->panel, view::PanelKind::Shortcuts);
    EXPECT_EQ(box(sheet())[2], 480);
    EXPECT_EQ(texts(sheet()).front(), "Keyboard shortcuts");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Go to anyone, any group, or any command", "Ctrl+K"},
        {"Keyboard shortcuts", "Ctrl+/"},
        {"New group", "Ctrl+N"},
        {"New agent", "Ctrl+Shift+N"},
        {"Previous conversation", "Alt+↑"},
        {"Next conversation", "Alt+↓"},
        {"Go to the conversation at that place in the sidebar", "Ctrl+1–9"},
        {"Write in the open conversation", "/"},
        {"Stop the turn under way here", "Ctrl+."},
        {"Who is in this group", "Ctrl+I"},
        {"Switch between light and dark", "Ctrl+Shift+L"},
        {"Close what is open over the app", "Esc"},
        {"Send", "Return"},
        {"New line", "Shift+Return"},
    };
    std::vector<std::pair<std::string, std::string>> shown;
    for (Entity line : lines()) {
        const auto pair = texts(line);
        ASSERT_EQ(pair.size(), 2u);
        shown.emplace_back(pair[0], pair[1]);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(taps().empty()); // nothing here is pressable
}

TEST_F(ShortcutsPanel, LongDescriptionsWrapBesideCapsThatKeepTheirSize) {
    resize(420, 780);
    open(app::Dialog::Shortcuts{});
    frames();
    const auto all = lines();
    ASSERT_EQ(all.size(), 14u);
    const auto line_height = box(all[2])[3];
    const Entity long_line = all[6];
    EXPECT_GT(box(long_line)[3], line_height * 1.5f); // "Go to the conversation at that place…" takes two lines
    const Entity cap = children(long_line)[1];
    EXPECT_GT(box(cap)[2], box(children(cap)[0])[2]); // the padding is still around "Ctrl+1–9"
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_NEAR(box(all[i])[1] - (box(all[i - 1])[1] + box(all[i - 1])[3]), 4, 0.5) << i;
}

} // namespace
} // namespace view_test
