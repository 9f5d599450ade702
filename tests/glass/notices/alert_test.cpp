/*
 * Builds alerts and banners from their scene functions and checks the trees, the styles of the
 * parts, and what clicks, keys and triggered events do to them. Parts are found by child index, so
 * the tests also hold the order of the children fixed. Optional parts stay in the tree and are
 * only not displayed, which keeps those indices the same with or without them.
 */
#include "glass/alert/alert.hpp"
#include "glass/banner/banner.hpp"
#include "rig.hpp"

namespace glass = velmor_client::glass;
namespace alert = glass::alert;
namespace banner = glass::banner;
using alert::Tone;
using namespace notices_test;

namespace {

using Alerts = Rig;

TEST_F(Alerts, AnAlertCarriesItsToneOnItsRootAndItsDot) {
    // The tone is read back from both the root and the dot, so a scene that passed it to only one
    // of them fails. The dot is child 0, the text column 1 and the close control 2.
    for (const Tone tone : {Tone::Plain, Tone::Accent, Tone::Success, Tone::Warning, Tone::Danger}) {
        const Entity a = spawn(alert::alert({"Heads up", "Details", tone, true}));
        EXPECT_EQ(w.get<alert::Alert>(a)->tone, tone);
        ASSERT_EQ(w.children(a).size(), 3u);
        const Entity dot = child(a, 0);
        EXPECT_EQ(w.get<alert::Signal>(dot)->tone, tone);
        EXPECT_EQ(style(dot).width, ui::Val::px(7.68f));
        EXPECT_EQ(style(dot).margin.top, ui::Val::px(4.48f));
        EXPECT_EQ(style(dot).flex_shrink, 0);
        EXPECT_EQ(text(child(child(a, 1), 0)), "Heads up");
        EXPECT_TRUE(w.has<alert::Close>(child(a, 2)));
    }
    const Entity a = spawn(alert::alert({"t", "", Tone::Plain, false}));
    EXPECT_EQ(style(a).align_items, ui::Align::Start);
    EXPECT_EQ(style(a).border_radius, ui::Corners::all(ui::Val::px(26.4f)));
    EXPECT_EQ(style(a).padding,
              (ui::Edges{ui::Val::px(14.4f), ui::Val::px(14.4f), ui::Val::px(13.6f), ui::Val::px(13.6f)}));
    EXPECT_FALSE(shown(child(child(a, 1), 1))); // empty detail
}

TEST_F(Alerts, TheCloseControlIsARoundButtonWithTheCrossGlyph) {
    const Entity a = spawn(alert::alert({"t", "b", Tone::Accent, true}));
    const Entity close = child(a, 2);
    const ui::Style& s = style(close);
    EXPECT_EQ(s.min_width, ui::Val::px(28.8f));
    EXPECT_EQ(s.min_height, ui::Val::px(28.8f));
    EXPECT_EQ(s.border_radius, ui::Corners::all(ui::Val::px(999)));
    EXPECT_EQ(s.flex_shrink, 0);
    EXPECT_TRUE(w.has<ui::Button>(close));
    EXPECT_TRUE(w.has<ui::HoverFlag>(close));
    // Tab index 0 puts the control in the tab order, which the keyboard test below relies on.
    EXPECT_EQ(w.get<ui::TabIndex>(close)->value, 0);
    ASSERT_EQ(w.children(close).size(), 1u);
    const ui::TextBlock& glyph = *w.get<ui::TextBlock>(child(close, 0));
    EXPECT_EQ(glyph.font.size, 13);
    EXPECT_EQ(glyph.color.a, 0); // the close look colours it
    EXPECT_FALSE(glyph.text.empty());
}

TEST_F(Alerts, ClosableNoticesGoByTheirCloseControlOthersHaveNone) {
    const struct {
        const char* what;
        Scene scene;
        // Index of the close control among the root's children. It is 2 in an alert or a toned
        // banner and 3 in a banner with an action, since the action keeps its place at 2 even when
        // its label is empty.
        std::size_t close_at;
    } cases[] = {
        {"alert", alert::alert({"t", "b", Tone::Danger, true}), 2},
        {"toned banner", banner::banner("t", "b", true, Tone::Warning), 2},
        {"banner", banner::banner_with_action({"t", "b", "Retry", true}), 3},
        {"banner without action", banner::banner_with_action({"t", "b", "", true}), 3},
    };
    for (const auto& c : cases) {
        const Entity closable = spawn(c.scene);
        const Entity close = child(closable, c.close_at);
        ASSERT_TRUE(w.has<alert::Close>(close)) << c.what;
        EXPECT_TRUE(shown(close)) << c.what;
        click(close);
        EXPECT_FALSE(w.alive(closable)) << c.what;
        // Removing the root must take its descendants along. A despawn that left the children
        // behind would pass the check on the root alone.
        EXPECT_FALSE(w.alive(close)) << c.what;
    }
    for (const Scene& fixed :
         {alert::alert({"t", "b", Tone::Danger, false}), banner::banner_with_action({"t", "b", "Go", false})}) {
        const Entity e = spawn(fixed);
        // With closing turned off the control is still spawned, as the last child, so back() finds
        // it in both kinds of notice without an index for each.
        const Entity close = w.children(e).back();
        EXPECT_FALSE(shown(close));
        layout();
        // A computed width of zero shows that the hidden control takes no room in the laid-out
        // row, which its style alone would not prove.
        EXPECT_TRUE(ui::node_of(w, close)->computed.size.x == 0);
    }
}

TEST_F(Alerts, KeyboardClosesTooAndADismissElsewhereClosesNothing) {
    const Entity a = spawn(alert::alert({"t", "b", Tone::Accent, true}));
    layout();
    key(ui::Key::Tab);
    // The Space press further down acts on whatever holds the focus, so the test stops here if Tab
    // did not reach the close control.
    ASSERT_EQ(ui::focused(w), child(a, 2));
    // A Dismiss on a part of the notice, not its root, does not bubble up to close it.
    w.trigger(child(a, 1), alert::Dismiss{});
    // The flush lets any despawn that a handler has only queued take effect first. Without it an
    // alert closed by mistake could still look alive.
    w.flush();
    EXPECT_TRUE(w.alive(a));
    key(ui::Key::Space);
    EXPECT_FALSE(w.alive(a));
    // A close control with no parent does nothing.
    const Entity loose = *engine::spawn_scene(w, alert::close_control(true));
    // There is no notice above this control to dismiss, and it must not remove itself instead.
    w.trigger(loose, ui::Activate{});
    w.flush();
    EXPECT_TRUE(w.alive(loose));
}

TEST_F(Alerts, ABannerFlaresAtItsStartAndItsActionAnnouncesItself) {
    const Entity b = spawn(banner::banner_with_action({"Update ready", "Restart to finish", "Restart", false}));
    EXPECT_TRUE(w.has<banner::Banner>(b));
    EXPECT_EQ(style(b).overflow, ui::Overflow::clip());
    EXPECT_EQ(style(b).align_items, ui::Align::Center);
    // All four children are there although this banner cannot be closed: flare, text column,
    // action, close control.
    ASSERT_EQ(w.children(b).size(), 4u);
    const Entity flare = child(b, 0), action = child(b, 2);
    EXPECT_TRUE(w.has<banner::Flare>(flare));
    EXPECT_EQ(style(flare).width, ui::Val::px(4));
    EXPECT_EQ(style(flare).align_self, ui::Align::Stretch);
    EXPECT_EQ(text(child(child(b, 1), 1)), "Restart to finish");
    EXPECT_TRUE(w.has<ui::Button>(action));
    EXPECT_TRUE(shown(action));
    EXPECT_EQ(style(action).flex_shrink, 0);

    int acted = 0;
    // The observer sits on the banner's root, not on the action, so the count rises only if the
    // announcement arrives at the root. Two clicks must give exactly two.
    w.observe<glass::Acted>(b, [&](World&, engine::On<glass::Acted>&) { ++acted; });
    click(action);
    click(action);
    EXPECT_EQ(acted, 2);
    EXPECT_TRUE(w.alive(b)); // the banner stays
    layout();
    // The flare spans the banner's height inside its padding.
    EXPECT_NEAR(ui::node_of(w, flare)->computed.size.y, ui::node_of(w, b)->computed.size.y - 2 * 11.2f, 1);

    const Entity quiet = spawn(banner::banner_with_action({"t", "", "", false}));
    EXPECT_FALSE(shown(child(quiet, 2)));
}

} // namespace
