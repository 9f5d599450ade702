// Overlays and panes: an overlay's root and stage show while it is open, its panel springs in each
// time, the scrim (reached through the stage) and the close control shut it, Escape shuts the
// innermost popover first; panes take their glass at once and follow the light/dark choice.
#include "rig.hpp"

#include "glass/boxed/boxed.hpp"
#include "glass/disclosure/disclosure.hpp"
#include "glass/dress/recipes.hpp"
#include "glass/menu/menu.hpp"
#include "glass/overlay/overlay.hpp"
#include "glass/pane/pane.hpp"
#include "theme/dark.hpp"
#include "theme/palette.hpp"

namespace lift_tests {
namespace {

using glass::overlay::Overlay;
using glass::overlay::Panel;
using glass::overlay::Stage;

// Builds whole dialogs and glass panes in a test rig and checks them by the open flag, by what is
// shown and by the spring or surface values. The dialog helper runs frames until the overlay has
// been split into a root and a stage on separate lift levels, then gathers the parts the tests
// press. This constant is the panel's entry: scale 0.9 and 14 px down, from which it springs to
// rest each time the overlay opens. The pane test needs no dialog and compares painted surfaces
// with the looks computed from the palette.
const glass::dress::Spring PANEL_ENTRY{glass::dress::Lanes{0.9f, 0.9f, 0, 14}, glass::dress::Lanes{0}, false};

// The stage is tied to the root and is not reached through its children. The panel is a child of
// the stage, and the close control and content lie somewhere inside the panel.
struct Dialog {
    Entity root, stage, panel, shut, content;
};

// An overlay as the dialogs build it: scrim and stage, a 300 × 200 panel whose head holds the close
// control, and one content node given as a child of the overlay (seated in the panel).
Dialog spawn_dialog(Rig& rig, bool open, Entity parent = {}) {
    World& w = rig.world();
    namespace ov = glass::overlay;
    engine::Scene glyph = engine::Scene().insert(ui::UiNode{}).insert(ui::TextBlock{"x"});
    std::vector<engine::Scene> head =
        ov::shut_scene(engine::Scene().insert(ui::UiNode{}).insert(ui::TextBlock{"Title"}), {28, 14}, glyph);
    engine::Scene panel =
        engine::Scene()
            .insert(ui::UiNode{})
            .patch<ui::Style>([](ui::Style& s) {
                s.width = ui::Val::px(300);
                s.height = ui::Val::px(200);
                s.flex_direction = ui::FlexDirection::Column;
            })
            .insert(Panel{PANEL_ENTRY})
            .insert(glass::paint::Surface{})
            .insert(glass::dress::Spring{})
            .insert(ui::NodeTransform{})
            .children(ov::panel_body_scene({}, std::move(head), engine::Scene().insert(ui::UiNode{})));
    std::vector<engine::Scene> children = ov::backdrop_scene({}, std::move(panel));
    // The name is how the node is found again later, since seating moves it from the overlay into
    // the panel.
    children.push_back(engine::Scene().insert(ui::UiNode{}).insert(at(0, 0, 40, 20)).name("content"));
    auto made = engine::spawn_scene(w, glass::overlay_box_scene({.open = open}, std::move(children)), parent);
    EXPECT_TRUE(made);
    rig.frames(4);
    Dialog d;
    d.root = *made;
    w.query<const Stage, const glass::lift::Tied>().each([&](Entity e, const Stage&, const glass::lift::Tied& t) {
        if (t.anchor == d.root) d.stage = e;
    });
    EXPECT_TRUE(d.stage);
    // Without a stage there is no panel to search, so the remaining entities stay empty and the
    // failed check above tells why.
    if (!d.stage) return d;
    d.panel = w.children(d.stage)[0];
    for (Entity e : w.descendants(d.panel)) {
        // The close control is known by its component, wherever the panel's body has put it.
        if (w.has<glass::overlay::Shut>(e)) d.shut = e;
        if (const auto* name = w.get<engine::Name>(e); name && name->value == "content") d.content = e;
    }
    return d;
}

// Reads the overlay's own flag, which stays set even while a hidden anchor keeps the overlay off
// the screen.
bool open(Rig& rig, Entity e) { return rig.world().get<Overlay>(e)->open; }

TEST(Overlay, RootAndStageShowWhileOpenAndThePanelSpringsInEachTime) {
    Rig rig;
    World& w = rig.world();
    Dialog d = spawn_dialog(rig, false);
    ASSERT_TRUE(d.shut);
    ASSERT_TRUE(d.content) << "the overlay's own child is seated in its panel";
    EXPECT_EQ(rig.lift_level(d.root), 0);
    // The stage has a level of its own, one above the root, so the panel is drawn over the scrim
    // and not in the same layer.
    EXPECT_EQ(rig.lift_level(d.stage), 1);
    EXPECT_FALSE(rig.shown(d.root));
    EXPECT_FALSE(rig.shown(d.stage));
    // The second round matters: by then the spring has come to rest, and it must start from the
    // entry again instead of staying at 0.
    for (int round = 0; round < 2; ++round) {
        w.get_mut<Overlay>(d.root)->open = true;
        rig.frame();
        EXPECT_TRUE(rig.shown(d.root)) << round;
        EXPECT_TRUE(rig.shown(d.stage)) << round;
        const auto* spring = w.get<glass::dress::Spring>(d.panel);
        ASSERT_TRUE(spring->current);
        EXPECT_GT(spring->current->w, 10) << "restarted from the entry, 14 px down; round " << round;
        rig.frames(90);
        EXPECT_NEAR(w.get<glass::dress::Spring>(d.panel)->current->w, 0, 1e-3f);
        w.get_mut<Overlay>(d.root)->open = false;
        rig.frames(2);
        EXPECT_FALSE(rig.shown(d.root));
        EXPECT_FALSE(rig.shown(d.stage));
    }
}

TEST(Overlay, APressOnTheStageBesideThePanelReachesTheScrimAndShuts) {
    Rig rig;
    Dialog d = spawn_dialog(rig, true);
    rig.frames(60);
    // Inside the panel: stays open.
    rig.click(d.content);
    EXPECT_TRUE(open(rig, d.root));
    // A corner of the window, well away from the 300 by 200 panel. The stage lies on top here, so
    // the press has to pass through it to reach the scrim.
    rig.click_at({20, 20});
    EXPECT_FALSE(open(rig, d.root));
}

TEST(Overlay, TheCloseControlShutsOnlyItsOwnOverlay) {
    Rig rig;
    World& w = rig.world();
    Dialog outer = spawn_dialog(rig, true);
    // Parenting the inner dialog to the outer content stacks it on top: the outer one uses levels
    // 0 and 1, the inner one 2 and 3.
    Dialog inner = spawn_dialog(rig, true, outer.content);
    rig.frames(60);
    EXPECT_EQ(rig.lift_level(inner.root), 2);
    EXPECT_EQ(rig.lift_level(inner.stage), 3);
    rig.click(inner.shut);
    EXPECT_FALSE(open(rig, inner.root));
    EXPECT_TRUE(open(rig, outer.root));
    // The inner overlay covers the outer close control until it is hidden, so frames must pass
    // before that control can be pressed.
    rig.frames(2);
    rig.click(outer.shut);
    EXPECT_FALSE(open(rig, outer.root));
    (void)w;
}

TEST(Overlay, EscapeShutsAMenuInsideTheOverlayFirstThenTheOverlay) {
    Rig rig;
    World& w = rig.world();
    Dialog d = spawn_dialog(rig, true);
    std::vector<engine::Scene> children = glass::menu::menu_panel("More", true);
    children.push_back(glass::menu::menu_item("One", false));
    // The menu hangs inside the panel's content, which makes it the innermost popover although the
    // overlay was opened first.
    auto menu = engine::spawn_scene(w, glass::gallery_boxed_scene_b(true, std::move(children)), d.content);
    ASSERT_TRUE(menu);
    rig.frames(4);
    rig.key("Escape");
    EXPECT_FALSE(w.get<glass::disclosure::Disclosure>(*menu)->open);
    EXPECT_TRUE(open(rig, d.root));
    rig.key("Escape");
    EXPECT_FALSE(open(rig, d.root));
}

TEST(Overlay, EqualDepthsAreShutNewestFirst) {
    Rig rig;
    World& w = rig.world();
    Dialog a = spawn_dialog(rig, true);
    // Neither dialog has a parent, so they are equally deep and the order of creation decides: b
    // goes first, then a.
    Dialog b = spawn_dialog(rig, true);
    rig.key("Escape");
    EXPECT_TRUE(open(rig, a.root));
    EXPECT_FALSE(open(rig, b.root));
    rig.key("Escape");
    EXPECT_FALSE(open(rig, a.root));
    (void)w;
}

TEST(Overlay, AHiddenAnchorHidesAnOpenOverlay) {
    Rig rig;
    World& w = rig.world();
    const Entity page = w.spawn(ui::UiNode{}, at(0, 0, 800, 600));
    Dialog d = spawn_dialog(rig, true, page);
    ASSERT_TRUE(rig.shown(d.stage));
    w.get_mut<ui::Style>(page)->display = ui::Display::None;
    rig.frames(3);
    // Root and stage are both lifted out of the page, so each is checked for following the
    // anchor's visibility.
    EXPECT_FALSE(rig.shown(d.root));
    EXPECT_FALSE(rig.shown(d.stage));
    EXPECT_TRUE(open(rig, d.root));
}

// Wraps a look's layers in the surface a pane should carry, with the second field at 1, so that
// whole surfaces can be compared.
glass::paint::Surface surface_of(const glass::dress::LookLayers& layers) {
    return glass::paint::Surface{{layers.begin(), layers.end()}, 1};
}

TEST(Pane, PanesTakeTheirGlassAtOnceAndFollowTheLightDarkChoice) {
    Rig rig;
    World& w = rig.world();
    namespace theme = velmor_client::theme;
    w.insert_resource(theme::ThemeChoice{});
    theme::choose(w.resource_mut<theme::ThemeChoice>(), 0, true);
    // This pane is spawned without a surface and must be given one, while the next one starts with
    // an empty surface that must be filled.
    const Entity pane = w.spawn(ui::UiNode{}, glass::pane::Pane{2, false});
    const Entity clear = w.spawn(ui::UiNode{}, glass::pane::Pane{0, true}, glass::paint::Surface{});
    // The Sheet marker changes the recipe: this pane is expected to take the toast look, although
    // its grade is the same as the first pane's.
    const Entity sheet = w.spawn(ui::UiNode{}, glass::pane::Pane{2, false}, glass::pane::Sheet{});
    rig.frames(2);
    // Choice 0 is light and 1 is dark. The first pass checks light and then switches, the second
    // checks dark, and its own switch to 1 changes nothing.
    for (const bool dark : {false, true}) {
        const theme::Palette& p = theme::palette_of(dark);
        EXPECT_EQ(*w.get<glass::paint::Surface>(pane), surface_of(glass::dress::sheet_look(p, 2, false).layers))
            << dark;
        EXPECT_EQ(*w.get<glass::paint::Surface>(clear), surface_of(glass::dress::sheet_look(p, 0, true).layers))
            << dark;
        EXPECT_EQ(*w.get<glass::paint::Surface>(sheet), surface_of(glass::dress::toast_look(p))) << dark;
        theme::choose(w.resource_mut<theme::ThemeChoice>(), 1, true);
        rig.frame();
    }
    theme::choose(w.resource_mut<theme::ThemeChoice>(), 0, true);
    // A changed grade is painted at the next run.
    w.get_mut<glass::pane::Pane>(pane)->grade = 1;
    // One frame has to carry both changes, the return to light and the new grade, so the expected
    // surface uses the light palette with grade 1.
    rig.frame();
    EXPECT_EQ(*w.get<glass::paint::Surface>(pane),
              surface_of(glass::dress::sheet_look(theme::LIGHT_PALETTE, 1, false).layers));
}

} // namespace
} // namespace lift_tests
