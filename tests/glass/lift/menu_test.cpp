// Disclosures, menus and selects: a menu opens from its trigger, its items are seated into its
// lifted sheet, a row or a press elsewhere shuts it, the keyboard works it; a select lists its
// options, shows the chosen one and rebuilds its rows only when its options change.
#include "rig.hpp"

#include "glass/boxed/boxed.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/menu/menu.hpp"
#include "glass/select/select.hpp"

namespace lift_tests {
namespace {

using glass::disclosure::Disclosure;
using glass::disclosure::Sheet;
using glass::lift::Tied;

// Drives menus and selects through a test rig: a spawn helper builds the scene, runs a few frames
// so that the sheet is lifted and the items are seated, and hands back the entities a test will
// press or inspect. Input then goes in as clicks and keys, or as a direct write to the open flag,
// and results are read from components. The open flag and the sheet's visibility are checked
// apart, with frames run between a change of the flag and a look at the screen. Sheets are found
// by the anchor they are tied to, because they no longer hang under their host.
struct Menu {
    Entity host, trigger, sheet;
    std::vector<Entity> items;
};

// A menu at (left, top) with the given items, shut unless `open`.
Menu spawn_menu(Rig& rig, float left, float top, std::vector<std::string> labels, bool open = false,
                Entity parent = {}) {
    World& w = rig.world();
    std::vector<engine::Scene> children = glass::menu::menu_panel("Actions", open);
    // Just the label "Delete" makes a danger row, so a test that wants one must use that exact
    // word.
    for (const auto& label : labels) children.push_back(glass::menu::menu_item(label, label == "Delete"));
    engine::Scene host = glass::gallery_boxed_scene_b(open, std::move(children)).patch<ui::Style>([=](ui::Style& s) {
        s.position = ui::Position::Absolute;
        s.left = ui::Val::px(left);
        s.top = ui::Val::px(top);
    });
    auto made = engine::spawn_scene(w, host, parent);
    EXPECT_TRUE(made) << (made ? "" : made.error());
    Menu m;
    m.host = *made;
    rig.frames(3);
    // Read after the three frames, because until the items are seated they are still children of
    // the host beside the trigger.
    const auto kids = w.children(m.host);
    EXPECT_EQ(kids.size(), 1u) << "only the trigger stays; the sheet is lifted, the items seated";
    m.trigger = kids.empty() ? Entity{} : kids[0];
    // Several menus may live in one world, so the sheet is matched by its anchor and not taken as
    // the first one found.
    w.query<const Sheet, const Tied>().each([&](Entity e, const Sheet&, const Tied& t) {
        if (t.anchor == m.host) m.sheet = e;
    });
    EXPECT_TRUE(m.sheet);
    // The rows keep the order of the labels, which lets tests index them: with Rename, Duplicate,
    // Delete, items[2] is Delete.
    for (Entity e : w.children(m.sheet)) m.items.push_back(e);
    return m;
}

// Reads the state flag and not what is on screen, so a menu hidden by its page still counts as
// open here.
bool open(Rig& rig, Entity e) { return rig.world().get<Disclosure>(e)->open; }

TEST(Menu, ItsItemsAreSeatedInItsLiftedSheetPlacedUnderTheTrigger) {
    Rig rig;
    World& w = rig.world();
    Menu m = spawn_menu(rig, 100, 100, {"Rename", "Duplicate", "Delete"});
    ASSERT_EQ(m.items.size(), 3u);
    EXPECT_TRUE(w.get<glass::menu::MenuItem>(m.items[2])->danger);
    EXPECT_EQ(rig.lift_level(m.sheet), 0);
    EXPECT_FALSE(rig.shown(m.sheet));
    // The camera of lift level 0 sleeps while no sheet of that level is shown, and the click below
    // must wake it.
    EXPECT_FALSE(w.get<engine::Camera>(rig.cameras().cameras[0])->active);

    rig.click(m.trigger);
    // The sheet springs in, so its box is measured once the movement has had time to settle.
    rig.frames(60);
    EXPECT_TRUE(open(rig, m.host));
    EXPECT_TRUE(rig.shown(m.sheet));
    EXPECT_TRUE(w.get<engine::Camera>(rig.cameras().cameras[0])->active);
    const glm::vec4 sheet = rig.box(m.sheet), host = rig.box(m.host);
    EXPECT_NEAR(sheet.x, host.x, 0.01f);
    // A box holds x, y, width and height in x, y, z and w. The sheet starts 8 px below the host's
    // lower edge: a host at y 100 and 40 px high would put it at 148.
    EXPECT_NEAR(sheet.y, host.y + host.w + 8, 0.01f);
    EXPECT_GE(sheet.z, 208 - 0.01f);
    EXPECT_LE(sheet.z, 352 + 0.01f);
    // The trigger again shuts it.
    rig.click(m.trigger);
    rig.frames(2);
    EXPECT_FALSE(open(rig, m.host));
    EXPECT_FALSE(rig.shown(m.sheet));
}

TEST(Menu, OpeningSpringsTheSheetFromSmallerAndHigher) {
    Rig rig;
    World& w = rig.world();
    Menu m = spawn_menu(rig, 100, 100, {"Rename"});
    // Writing the flag directly leaves exactly one frame between opening and the check, so the
    // spring is caught near its start.
    w.get_mut<Disclosure>(m.host)->open = true;
    rig.frame();
    const auto* spring = w.get<glass::dress::Spring>(m.sheet);
    ASSERT_TRUE(spring && spring->current);
    // One frame of the dress system has already moved it a little from the start.
    EXPECT_LT(spring->current->x, 0.97f);
    // The w lane is the vertical offset in pixels, negative upwards, and the x lane is the scale.
    // Both are still short of their resting values, 0 and 1.
    EXPECT_LT(spring->current->w, -2.0f);
    rig.frames(90);
    EXPECT_NEAR(w.get<glass::dress::Spring>(m.sheet)->current->x, 1, 1e-3f);
}

TEST(Menu, ARowShutsTheMenuAndAPressInsideTheSheetDoesNot) {
    Rig rig;
    World& w = rig.world();
    int renamed = 0;
    Menu m = spawn_menu(rig, 100, 100, {"Rename", "Delete"}, true);
    // Counting activations shows that the row's own action runs as well as the shutting, and that
    // one click fires it once.
    w.observe<ui::Activate>(m.items[0], [&](World&, engine::On<ui::Activate>&) { ++renamed; });
    rig.frames(60);
    ASSERT_TRUE(rig.shown(m.sheet));
    // Into the sheet's padding, on no row: still open.
    const glm::vec4 sheet = rig.box(m.sheet);
    rig.click_at({sheet.x + sheet.z / 2, sheet.y + 3});
    EXPECT_TRUE(open(rig, m.host));
    rig.click(m.items[0]);
    EXPECT_EQ(renamed, 1);
    // The flag is already down when the click returns, while the sheet gets two more frames to
    // disappear.
    EXPECT_FALSE(open(rig, m.host));
    rig.frames(2);
    EXPECT_FALSE(rig.shown(m.sheet));
}

TEST(Menu, APressOnTheBackgroundShutsEveryOpenMenu) {
    Rig rig;
    Menu a = spawn_menu(rig, 50, 50, {"One"}, true);
    Menu b = spawn_menu(rig, 400, 50, {"Two"}, true);
    // This point is far below both one-row menus, so the press belongs to neither and both must
    // shut.
    rig.click_at({700, 550});
    EXPECT_FALSE(open(rig, a.host));
    EXPECT_FALSE(open(rig, b.host));
}

TEST(Menu, APressInOneMenuShutsTheOtherOnly) {
    Rig rig;
    Menu a = spawn_menu(rig, 50, 50, {"One"}, true);
    Menu b = spawn_menu(rig, 400, 50, {"Two"}, true);
    rig.frames(60);
    const glm::vec4 sheet = rig.box(a.sheet);
    // Halfway across the sheet and 3 px below its top edge, in the padding: the press counts as
    // inside menu a without activating its row.
    rig.click_at({sheet.x + sheet.z / 2, sheet.y + 3});
    EXPECT_TRUE(open(rig, a.host));
    EXPECT_FALSE(open(rig, b.host));
}

TEST(Menu, TheKeyboardOpensChoosesAndEscapeShuts) {
    Rig rig;
    World& w = rig.world();
    int chosen = 0;
    Menu m = spawn_menu(rig, 100, 100, {"Rename", "Delete"});
    w.observe<ui::Activate>(m.items[1], [&](World&, engine::On<ui::Activate>&) { ++chosen; });
    rig.key("Tab");
    ASSERT_EQ(ui::focused(w), m.trigger);
    // The rows of a shut menu are no tab stops.
    rig.key("Tab");
    // Focus comes round to the trigger again because it is the sole tab stop while the menu is
    // shut.
    ASSERT_EQ(ui::focused(w), m.trigger);
    rig.key("Return");
    EXPECT_TRUE(open(rig, m.host));
    rig.frames(2);
    rig.key("Escape");
    EXPECT_FALSE(open(rig, m.host));
    // Open again and choose the second row from the keyboard.
    rig.key("Return");
    rig.frames(2);
    // No Tab was pressed between Escape and this second Return, so the menu opens here only if
    // shutting it left the focus on the trigger.
    ASSERT_TRUE(open(rig, m.host));
    // Tab goes on from the trigger into the open sheet's rows.
    rig.key("Tab");
    EXPECT_EQ(ui::focused(w), m.items[0]);
    rig.key("Tab");
    ASSERT_EQ(ui::focused(w), m.items[1]);
    rig.key("Return");
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(open(rig, m.host));
}

TEST(Menu, EscapeShutsTheInnermostMenuFirst) {
    Rig rig;
    World& w = rig.world();
    Menu outer = spawn_menu(rig, 100, 100, {"One"}, true);
    rig.frames(2);
    // A second menu inside the first one's sheet.
    std::vector<engine::Scene> children = glass::menu::menu_panel("More", true);
    children.push_back(glass::menu::menu_item("Deeper", false));
    // The parent is the outer sheet and not the outer host, so the new menu nests in lifted
    // content and its own sheet goes one level higher, to 1.
    auto inner = engine::spawn_scene(w, glass::gallery_boxed_scene_b(true, std::move(children)), outer.sheet);
    ASSERT_TRUE(inner);
    rig.frames(4);
    Entity inner_sheet;
    // Two sheets exist by now, and the anchor tells the inner one from the outer one.
    w.query<const Sheet, const Tied>().each([&](Entity e, const Sheet&, const Tied& t) {
        if (t.anchor == *inner) inner_sheet = e;
    });
    ASSERT_TRUE(inner_sheet);
    EXPECT_EQ(rig.lift_level(inner_sheet), 1);
    rig.key("Escape");
    EXPECT_TRUE(open(rig, outer.host));
    EXPECT_FALSE(open(rig, *inner));
    rig.key("Escape");
    EXPECT_FALSE(open(rig, outer.host));
    // With nothing open, Escape does nothing.
    rig.key("Escape");
    EXPECT_FALSE(open(rig, outer.host));
}

TEST(Menu, AHiddenAncestorHidesTheOpenSheetAndShowingItAgainSpringsIt) {
    Rig rig;
    World& w = rig.world();
    const Entity page = w.spawn(ui::UiNode{}, at(0, 0, 800, 600));
    Menu m = spawn_menu(rig, 100, 100, {"One"}, true, page);
    rig.frames(2);
    ASSERT_TRUE(rig.shown(m.sheet));
    // The sheet has been lifted away from its host, so it has to follow the visibility of its
    // anchor for the page to hide it.
    w.get_mut<ui::Style>(page)->display = ui::Display::None;
    rig.frames(3);
    EXPECT_FALSE(rig.shown(m.sheet));
    // Hiding leaves the open flag alone, which is why the sheet can come back without another
    // press.
    EXPECT_TRUE(open(rig, m.host));
    w.get_mut<ui::Style>(page)->display = ui::Display::Flex;
    rig.frames(2);
    EXPECT_TRUE(rig.shown(m.sheet));
    EXPECT_LT(w.get<glass::dress::Spring>(m.sheet)->current->x, 0.99f);
}

TEST(Menu, ItemsAddedLaterAreSeatedToo) {
    Rig rig;
    World& w = rig.world();
    Menu m = spawn_menu(rig, 100, 100, {"One"});
    // The item is given to the host, as a caller would do it, and the seating must then move it
    // into the existing sheet.
    auto late = engine::spawn_scene(w, glass::menu::menu_item("Two", false), m.host);
    ASSERT_TRUE(late);
    rig.frames(2);
    EXPECT_EQ(w.parent(*late), m.sheet);
    EXPECT_EQ(w.children(m.host).size(), 1u);
}

struct Select {
    Entity node, choice, sheet;
};

Select spawn_select(Rig& rig, std::vector<std::string> options, std::uint32_t index) {
    World& w = rig.world();
    std::vector<engine::Scene> children = glass::menu::menu_panel("Pick", false);
    engine::Scene scene = glass::gallery_boxed_scene_b(false, std::move(children))
                              .patch<ui::Style>([](ui::Style& s) {
                                  s.position = ui::Position::Absolute;
                                  s.left = ui::Val::px(100);
                                  s.top = ui::Val::px(100);
                              })
                              .insert(glass::select::Chosen{std::move(options), index});
    auto made = engine::spawn_scene(w, scene);
    EXPECT_TRUE(made);
    Select s;
    s.node = *made;
    // The choice text goes inside the trigger, as the gallery's select samples do.
    rig.frames(3);
    // After three frames the trigger is the one child left under the node, so index 0 is the
    // trigger.
    const Entity trigger = w.children(s.node)[0];
    auto choice =
        engine::spawn_scene(w, glass::select::choice_scene(glass::text_record("", 600, 14, {0, 0, 0, 1})), trigger);
    EXPECT_TRUE(choice);
    s.choice = *choice;
    // The choice text was added after the options had first been handled. Marking the component as
    // changed, with its value untouched, gets the new text node filled in.
    w.mark_changed<glass::select::Chosen>(s.node);
    rig.frames(3);
    w.query<const Sheet, const Tied>().each([&](Entity e, const Sheet&, const Tied& t) {
        if (t.anchor == s.node) s.sheet = e;
    });
    EXPECT_TRUE(s.sheet);
    return s;
}

// Turns the rows into strings of index and label for one comparison, such as "1:Medium". Children
// without a Pick are skipped, and a row whose first child holds no text gives "?" in place of its
// label.
std::vector<std::string> row_texts(World& w, Entity sheet) {
    std::vector<std::string> out;
    for (Entity row : w.children(sheet)) {
        const auto* pick = w.get<glass::select::Pick>(row);
        if (!pick) continue;
        const auto* text = w.get<ui::TextBlock>(w.children(row)[0]);
        out.push_back(std::to_string(pick->index) + ":" + (text ? text->text : "?"));
    }
    return out;
}

TEST(Select, ListsItsOptionsShowsTheChoiceAndPickingRecordsAndShuts) {
    Rig rig;
    World& w = rig.world();
    Select s = spawn_select(rig, {"Small", "Medium", "Large"}, 1);
    EXPECT_EQ(w.get<ui::TextBlock>(s.choice)->text, "Medium");
    EXPECT_EQ(row_texts(w, s.sheet), (std::vector<std::string>{"0:Small", "1:Medium", "2:Large"}));
    w.get_mut<Disclosure>(s.node)->open = true;
    rig.frames(3);
    ASSERT_TRUE(rig.shown(s.sheet));
    rig.click(w.children(s.sheet)[2]);
    EXPECT_EQ(w.get<glass::select::Chosen>(s.node)->index, 2u);
    EXPECT_FALSE(open(rig, s.node));
    // The picked index is stored by the click itself, but the text in the trigger is refreshed by
    // a later frame.
    rig.frame();
    EXPECT_EQ(w.get<ui::TextBlock>(s.choice)->text, "Large");
}

TEST(Select, AnIndexOutsideTheOptionsShowsNothingAndIsKept) {
    Rig rig;
    World& w = rig.world();
    Select s = spawn_select(rig, {"A", "B"}, 7);
    EXPECT_EQ(w.get<ui::TextBlock>(s.choice)->text, "");
    // With two options the valid indexes are 0 and 1. The 7 is neither clamped nor reset, so the
    // stored choice survives.
    EXPECT_EQ(w.get<glass::select::Chosen>(s.node)->index, 7u);
}

TEST(Select, RowsAreRebuiltOnlyWhenTheOptionsChange) {
    Rig rig;
    World& w = rig.world();
    Select s = spawn_select(rig, {"A", "B"}, 0);
    // The entities are copied out, because the sheet's own child list may change in the frames
    // that follow.
    const std::vector<Entity> before(w.children(s.sheet).begin(), w.children(s.sheet).end());
    // The same options are written again. Identical entities afterwards prove that the contents
    // are compared and that a mere write rebuilds nothing.
    w.get_mut<glass::select::Chosen>(s.node)->options = {"A", "B"};
    rig.frames(2);
    EXPECT_EQ(std::vector<Entity>(w.children(s.sheet).begin(), w.children(s.sheet).end()), before);
    w.get_mut<glass::select::Chosen>(s.node)->options = {"X", "Y", "Z"};
    rig.frames(2);
    EXPECT_EQ(row_texts(w, s.sheet), (std::vector<std::string>{"0:X", "1:Y", "2:Z"}));
    // The old rows must be destroyed and not just detached, or each change of options would leave
    // entities behind.
    for (Entity old : before) EXPECT_FALSE(w.alive(old));
    // The index stayed 0 through the change, so it now points at the first of the new options.
    EXPECT_EQ(w.get<ui::TextBlock>(s.choice)->text, "X");
}

TEST(Select, TheKeyboardPicksAnOption) {
    Rig rig;
    World& w = rig.world();
    Select s = spawn_select(rig, {"A", "B"}, 0);
    rig.key("Tab");
    rig.key("Return");
    rig.frames(2);
    ASSERT_TRUE(open(rig, s.node));
    rig.key("Tab");
    rig.key("Tab");
    // Focus goes from the trigger to row 0 and then to row 1, so two Tabs reach the second option.
    ASSERT_EQ(ui::focused(w), w.children(s.sheet)[1]);
    rig.key("Return");
    EXPECT_EQ(w.get<glass::select::Chosen>(s.node)->index, 1u);
    EXPECT_FALSE(open(rig, s.node));
}

} // namespace
} // namespace lift_tests
