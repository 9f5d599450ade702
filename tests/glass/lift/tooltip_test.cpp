// Tooltips: a bubble shows while its anchor is hovered (or forced to the hovered state) or holds
// the keyboard's visible focus inside it; it fades in through its look and stays laid out while
// it fades out; it hides while its anchor's ancestors are hidden.
#include "rig.hpp"

#include "glass/dress/state.hpp"
#include "glass/paint/surface.hpp"
#include "glass/tooltip/tooltip.hpp"

namespace lift_tests {
namespace {

using glass::tooltip::Bubble;

struct Tip {
    Entity page, anchor, control, bubble;
};

Tip spawn_tip(Rig& rig, bool below = true) {
    World& w = rig.world();
    Tip t;
    t.page = w.spawn(ui::UiNode{}, at(0, 0, 800, 600));
    t.anchor = w.spawn(ui::UiNode{}, at(300, 300, 120, 36), ui::HoverFlag{});
    w.set_parent(t.anchor, t.page);
    t.control = w.spawn(ui::UiNode{}, ui::Style{}, ui::Button{}, ui::TabIndex{0});
    w.set_parent(t.control, t.anchor);
    auto made = engine::spawn_scene(w, glass::tooltip::bubble("Copy the link", below), t.anchor);
    EXPECT_TRUE(made);
    t.bubble = *made;
    rig.frames(3);
    return t;
}

bool shown(Rig& rig, const Tip& t) { return rig.world().get<Bubble>(t.bubble)->shown; }
float opacity(Rig& rig, const Tip& t) { return rig.world().get<glass::paint::Surface>(t.bubble)->opacity; }

TEST(Tooltip, ShowsOnHoverFadingInAndStaysLaidOutWhileFadingOut) {
    Rig rig;
    Tip t = spawn_tip(rig);
    EXPECT_FALSE(shown(rig, t));
    EXPECT_FALSE(rig.shown(t.bubble)) << "not laid out until shown";
    rig.move_to({360, 318});
    rig.frame();
    rig.frame();
    EXPECT_TRUE(shown(rig, t));
    EXPECT_TRUE(rig.shown(t.bubble));
    EXPECT_LT(opacity(rig, t), 0.9f) << "it fades in rather than appearing at once";
    rig.frames(60);
    EXPECT_GT(opacity(rig, t), 0.99f);
    // Centred under the anchor, 8 px below it (the look's rise has settled).
    const glm::vec4 b = rig.box(t.bubble);
    EXPECT_NEAR(b.x + b.z / 2, 360, 0.5f);
    EXPECT_NEAR(b.y, 344, 0.5f);

    rig.move_to({20, 20});
    rig.frame();
    rig.frame();
    EXPECT_FALSE(shown(rig, t));
    EXPECT_TRUE(rig.shown(t.bubble)) << "still laid out while it fades";
    rig.frames(60);
    EXPECT_LE(opacity(rig, t), glass::tooltip::GONE_OPACITY);
    EXPECT_FALSE(rig.shown(t.bubble));
}

TEST(Tooltip, AboveItsAnchorWhenAskedTo) {
    Rig rig;
    Tip t = spawn_tip(rig, false);
    rig.world().insert(t.anchor, glass::dress::State{glass::dress::HOVERED});
    rig.frames(60);
    const glm::vec4 b = rig.box(t.bubble);
    EXPECT_NEAR(b.y + b.w, 292, 0.5f);
}

TEST(Tooltip, AnAnchorForcedToTheHoveredStateShowsItWithoutAPointer) {
    Rig rig;
    Tip t = spawn_tip(rig);
    rig.world().insert(t.anchor, glass::dress::State{glass::dress::HOVERED});
    rig.frames(2);
    EXPECT_TRUE(shown(rig, t));
    // Any other forced state hides it, even under the pointer.
    rig.world().insert(t.anchor, glass::dress::State{glass::dress::PRESSED});
    rig.move_to({360, 318});
    rig.frames(2);
    EXPECT_FALSE(shown(rig, t));
}

TEST(Tooltip, KeyboardFocusInsideTheAnchorShowsItPointerFocusDoesNot) {
    Rig rig;
    World& w = rig.world();
    Tip t = spawn_tip(rig);
    ui::set_focus(w, t.control, ui::FocusCause::Pointer);
    rig.frames(2);
    EXPECT_FALSE(shown(rig, t));
    rig.key("Tab");
    ASSERT_EQ(ui::focused(w), t.control);
    rig.frame();
    EXPECT_TRUE(shown(rig, t));
    ui::set_focus(w, t.page, ui::FocusCause::Keyboard);
    rig.frames(2);
    EXPECT_FALSE(shown(rig, t));
}

TEST(Tooltip, HiddenWithItsAnchorsAncestorAndBackWhenShownAgain) {
    Rig rig;
    World& w = rig.world();
    Tip t = spawn_tip(rig);
    rig.move_to({360, 318});
    rig.frames(3);
    ASSERT_TRUE(shown(rig, t));
    w.get_mut<ui::Style>(t.page)->display = ui::Display::None;
    rig.frames(3);
    EXPECT_FALSE(shown(rig, t));
    w.get_mut<ui::Style>(t.page)->display = ui::Display::Flex;
    rig.frames(4);
    EXPECT_TRUE(shown(rig, t));
}

} // namespace
} // namespace lift_tests
