/*
 * Follows toasts from request to removal. A Post event reaches the show_toast observer, which adds
 * a separate toast to the end of every stack; expire_toasts then counts each one down by the frame
 * clock unless it is hovered, and stack_toasts sets the stack's insets from the Clear resource.
 * The action and close controls remove a toast early. Spawns and removals are queued, so the tests
 * flush before they look. Hover is brought up to date by layout, which must therefore come between
 * moving the pointer and the next countdown.
 */
#include "glass/toast/toast.hpp"
#include "rig.hpp"
#include "town/clear.hpp"

#include <cmath>
#include <limits>

namespace glass = velmor_client::glass;
namespace toast = glass::toast;
namespace town = velmor_client::town;
using namespace notices_test;

namespace {

// The remaining time of a toast that does not expire: taking any frame time from infinity leaves
// infinity.
constexpr float inf = std::numeric_limits<float>::infinity();

struct Toasts : Rig {
    // A stack as a screen would make one: pinned to the bottom, toasts in a column.
    Entity stack(bool pinned = true) {
        ui::Style s;
        // Only an absolute stack is placed by its insets. The unpinned kind stays in the page's
        // column with a fixed width, so two of them do not overlap and can be hovered apart.
        if (pinned) s.position = ui::Position::Absolute;
        else s.width = ui::Val::px(400);
        s.flex_direction = ui::FlexDirection::Column;
        s.align_items = ui::Align::End;
        s.row_gap = ui::Val::px(8);
        const Entity e = w.spawn(ui::UiNode{}, s, toast::Toasts{});
        w.set_parent(e, page);
        return e;
    }
    // Registered once per test, after the base class has set up the world and before any post.
    Toasts() { w.add_observer<toast::Post>(toast::show_toast); }
    void post(std::string title, float seconds, std::string action = {}) {
        w.trigger(toast::Post{std::move(title), {}, std::move(action), seconds});
        // Applies the queued spawns, so a caller can read the stack's children straight away.
        w.flush();
    }
    // Child 1 of a toast is the text column, and its first text is the title.
    std::string title_of(Entity t) { return text(child(child(t, 1), 0)); }
    std::vector<std::string> titles(Entity stack) {
        std::vector<std::string> out;
        for (Entity t : w.children(stack)) out.push_back(title_of(t));
        return out;
    }
    // Frames of dt seconds: the countdown, then the UI.
    void frames(int n, double dt) {
        // The clock moves first so that the countdown sees this frame's dt; layout comes last and
        // refreshes the hover flags for the next round.
        for (int i = 0; i < n; ++i) {
            tick(dt);
            run(toast::expire_toasts);
            layout();
        }
    }
};

TEST_F(Toasts, TheSceneIsAPillWithMarkTextActionAndCloseInThatOrder) {
    const Entity t = spawn(toast::toast({"Saved", "All changes are kept", "Undo", 4}));
    const ui::Style& s = style(t);
    EXPECT_EQ(s.width, ui::Val::percent(100));
    EXPECT_EQ(s.max_width, ui::Val::px(384));
    EXPECT_EQ(s.padding, (ui::Edges{ui::Val::px(12.8f), ui::Val::px(12.8f), ui::Val::px(12), ui::Val::px(12)}));
    EXPECT_EQ(s.column_gap, ui::Val::px(9.6f));
    EXPECT_EQ(s.align_items, ui::Align::Center);
    EXPECT_EQ(s.border_radius, ui::Corners::all(ui::Val::px(29.6f)));
    EXPECT_EQ(w.get<toast::Toast>(t)->remaining, 4);
    EXPECT_EQ(w.get<ui::HoverFlag>(t)->hovered, false);
    EXPECT_EQ(*w.get<glass::dress::Spring>(t)->current, glass::dress::Lanes(0.9f, 0.9f, 0, 14.4f));

    ASSERT_EQ(w.children(t).size(), 4u);
    const Entity mark = child(t, 0), column = child(t, 1), action = child(t, 2), close = child(t, 3);
    EXPECT_TRUE(w.has<toast::Mark>(mark));
    EXPECT_EQ(style(mark).width, ui::Val::px(27.2f));
    EXPECT_EQ(w.children(mark).size(), 1u);
    EXPECT_EQ(text(child(column, 0)), "Saved");
    EXPECT_EQ(text(child(column, 1)), "All changes are kept");
    EXPECT_EQ(style(column).flex_grow, 1);
    EXPECT_TRUE(w.has<ui::Button>(action));
    EXPECT_EQ(w.get<ui::TabIndex>(action)->value, 0);
    EXPECT_TRUE(shown(action));
    EXPECT_EQ(text(child(action, 0)), "Undo");
    EXPECT_TRUE(w.has<glass::alert::Close>(close));
    EXPECT_TRUE(shown(close));
}

TEST_F(Toasts, EmptyDetailAndActionAreNotLaidOut) {
    // Empty texts still get their entities, only hidden, so the close control stays at child 3.
    const Entity t = spawn(toast::toast({"Saved", "", "", 0}));
    EXPECT_FALSE(shown(child(child(t, 1), 1)));
    EXPECT_FALSE(shown(child(t, 2)));
    layout();
    // The close control follows the text column directly.
    const ui::Node* column = ui::node_of(w, child(t, 1));
    const ui::Node* close = ui::node_of(w, child(t, 3));
    // One gap of 9.6 px, not two: the hidden action takes up neither width nor a gap.
    EXPECT_NEAR(close->computed.position.x, column->computed.position.x + column->computed.size.x + 9.6f, 1);
}

TEST_F(Toasts, ALifetimeThatIsNotPositiveNeverEnds) {
    // Zero, negative and NaN lifetimes are all stored as infinity when the toast is made, so the
    // countdown needs no special case for them.
    const struct {
        float seconds, remaining;
    } cases[] = {{4, 4}, {0.25f, 0.25f}, {0, inf}, {-3, inf}, {std::nanf(""), inf}, {inf, inf}};
    const Entity s = stack();
    for (const auto& c : cases) {
        // Empties the stack so that child 0 is this case's toast.
        w.despawn_children(s);
        post("t", c.seconds);
        const Entity t = child(s, 0);
        EXPECT_EQ(w.get<toast::Toast>(t)->remaining, c.remaining) << c.seconds;
        frames(20, 10.0); // 200 s
        EXPECT_EQ(w.alive(t), std::isinf(c.remaining)) << c.seconds;
    }
}

TEST_F(Toasts, NewToastsJoinEveryStackAtTheEndAndCountDownApart) {
    // Two stacks one above the other in the page.
    const Entity a = stack(false), b = stack(false);
    post("first", 1);
    // Leaves "first" with 0.5 s when "second" arrives with its full second.
    frames(1, 0.5);
    post("second", 1);
    EXPECT_EQ(titles(a), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(titles(b), (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(child(a, 0), child(b, 0));
    // Hovering the toast in one stack holds it there only.
    hover(child(a, 0));
    // After 0.75 s the free "first" in b has run out and both "second" toasts have 0.25 s left.
    // The hovered one in a still has its 0.5 s.
    frames(3, 0.25);
    EXPECT_EQ(titles(a), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(titles(b), (std::vector<std::string>{"second"}));
    // Another 0.5 s ends "second" in both stacks, which leaves only the toast under the pointer.
    frames(2, 0.25);
    EXPECT_EQ(titles(a), (std::vector<std::string>{"first"}));
    EXPECT_TRUE(titles(b).empty());
}

TEST_F(Toasts, HoverPausesTheCountdownWithoutResettingIt) {
    const Entity s = stack();
    post("held", 4);
    const Entity t = child(s, 0);
    tick(0);
    // Puts the stack at its insets before the pointer has to find the toast.
    run(toast::stack_toasts);
    frames(10, 0.1); // second 1
    hover(t);
    EXPECT_TRUE(w.get<ui::HoverFlag>(t)->hovered);
    frames(20, 0.1); // seconds 1 to 3 under the pointer
    // One of the four seconds was used before the hover and none during it. The tolerance absorbs
    // the rounding of repeated subtraction.
    EXPECT_NEAR(w.get<toast::Toast>(t)->remaining, 3, 1e-4);
    // The top left corner, well away from a stack pinned to the bottom right; layout then clears
    // the flag.
    ui::pointer_move(tree(), {2, 2});
    layout();
    EXPECT_FALSE(w.get<ui::HoverFlag>(t)->hovered);
    // The count goes on from 3 s: 2.9 s more leaves 0.1, and the next two frames take it past
    // zero. A reset to 4 s would keep the toast alive.
    frames(29, 0.1); // second 5.9
    EXPECT_TRUE(w.alive(t));
    frames(2, 0.1); // second 6.1
    EXPECT_FALSE(w.alive(t));
}

TEST_F(Toasts, TheActionReportsThenRemovesTheCloseControlOnlyRemoves) {
    const Entity s = stack();
    std::vector<std::string> seen;
    for (const bool by_action : {true, false}) {
        // A lifetime of zero never expires, so only the click can remove the toast.
        post("t", 0, "Open");
        const Entity t = child(s, 0);
        // Watches the toast itself and notes whether it still exists when the report arrives.
        w.observe<glass::Acted>(t, [&](World& world, engine::On<glass::Acted>& on) {
            seen.push_back(world.alive(on.target()) ? "acted while alive" : "acted after");
        });
        click(child(t, by_action ? 2 : 3));
        EXPECT_FALSE(w.alive(t));
        EXPECT_TRUE(w.children(s).empty());
    }
    // A single entry for two clicks: the action reported before its toast was removed, and the
    // close control reported nothing.
    EXPECT_EQ(seen, std::vector<std::string>{"acted while alive"});
}

TEST_F(Toasts, KeyboardReachesTheActionAndTheCloseControl) {
    const Entity s = stack();
    post("t", 0, "Open");
    const Entity t = child(s, 0);
    // Brings the new toast into the UI tree so that Tab has controls to reach.
    layout();
    key(ui::Key::Tab);
    EXPECT_EQ(ui::focused(w), child(t, 2));
    key(ui::Key::Tab);
    EXPECT_EQ(ui::focused(w), child(t, 3));
    key(ui::Key::Enter);
    EXPECT_FALSE(w.alive(t));
}

TEST_F(Toasts, AToastRemovedTwiceInAFrameGoesOnce) {
    const Entity s = stack();
    post("t", 0.1f, "Open");
    const Entity t = child(s, 0);
    layout();
    // One second is well past the 0.1 s lifetime, so the expiry below is certain to ask for
    // removal too.
    tick(1);
    w.trigger(child(t, 3), ui::Activate{}); // queued close …
    run(toast::expire_toasts);              // … and expiry, applied together
    EXPECT_FALSE(w.alive(t));
}

TEST_F(Toasts, TheStackKeepsClearOfTheInterface) {
    // Each side takes the larger of 16 px and what the interface covers, so 4 becomes 16 and 304
    // stays. Negative and NaN amounts also give 16. The top amount is not used.
    const struct {
        town::Clear clear;
        float left, right, bottom;
    } cases[] = {
        {{.left = 0, .right = 300, .top = 0, .bottom = 20}, 16, 300, 20},
        {{}, 16, 16, 16},
        {{.left = 304, .right = 4, .top = 90, .bottom = 60}, 304, 16, 60},
        {{.left = std::nanf(""), .right = -5, .top = 0, .bottom = std::nanf("")}, 16, 16, 16},
    };
    const Entity s = stack();
    post("t", 0);
    for (const auto& c : cases) {
        w.insert_resource(c.clear);
        run(toast::stack_toasts);
        EXPECT_EQ(style(s).left, ui::Val::px(c.left));
        EXPECT_EQ(style(s).right, ui::Val::px(c.right));
        EXPECT_EQ(style(s).bottom, ui::Val::px(c.bottom));
        // With top left automatic the stack is as tall as its toasts and grows upward from its
        // bottom inset.
        EXPECT_TRUE(style(s).top.is_auto());
        // Laid out inside what the interface leaves free; a toast is at most 384 wide.
        layout();
        const ui::Node* n = ui::node_of(w, s);
        EXPECT_NEAR(n->computed.position.x, c.left, 0.01f);
        EXPECT_NEAR(n->computed.position.x + n->computed.size.x, 1180 - c.right, 0.01f);
        EXPECT_NEAR(n->computed.position.y + n->computed.size.y, 780 - c.bottom, 0.01f);
        const ui::Node* t = ui::node_of(w, child(s, 0));
        EXPECT_NEAR(t->computed.size.x, 384, 0.01f);
        // The stack aligns its toasts to the end, so a 384 px toast in a wider stack touches the
        // right edge.
        EXPECT_NEAR(t->computed.position.x + t->computed.size.x, 1180 - c.right, 0.01f);
    }
}

TEST_F(Toasts, ASteadyWindowWritesNoStack) {
    const Entity s = stack();
    w.insert_resource(town::Clear{.right = 300});
    int writes = 0;
    // Registered as a system of its own, so it counts stack styles changed since its previous run.
    auto count = [&writes](World& world) {
        world.query<const ui::Style>().with<toast::Toasts>().changed<ui::Style>().each(
            [&](const ui::Style&) { ++writes; });
    };
    const engine::SystemId watch = w.register_system(count);
    // Uses up the change from spawning the stack; the count is then set back to zero.
    ASSERT_TRUE(w.run_system(watch));
    writes = 0;
    for (int i = 0; i < 3; ++i) {
        run(toast::stack_toasts);
        ASSERT_TRUE(w.run_system(watch));
    }
    // The first run moves the right inset to 300. The other two find the values already in place
    // and must not touch the style, or it would count as changed every frame.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(style(s).right, ui::Val::px(300));
}

TEST_F(Toasts, ANarrowStackGivesItsToastsItsWholeWidth) {
    const Entity s = stack();
    // Leaves 1180 − 900 − 80 = 200 px, less than a toast's 384 px maximum, so its 100% width
    // decides.
    w.insert_resource(town::Clear{.left = 900, .right = 80});
    run(toast::stack_toasts);
    post("t", 0);
    layout();
    EXPECT_NEAR(ui::node_of(w, child(s, 0))->computed.size.x, 1180 - 900 - 80, 0.01f);
}

TEST_F(Toasts, WithoutAStackARequestDoesNothing) {
    // post() flushes, so a toast spawned without a parent would show up in this count.
    const std::size_t before = w.entity_count();
    post("nobody", 1);
    EXPECT_EQ(w.entity_count(), before);
}

} // namespace
