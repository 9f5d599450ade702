// The kit's plugin runs the notices' systems and observer every frame.
#include "app_rig.hpp"

#include "glass/avatar/avatar.hpp"
#include "glass/progress/progress.hpp"
#include "glass/toast/toast.hpp"
#include "town/clear.hpp"

namespace glass = velmor_client::glass;
using engine::Entity;
namespace ui = engine::ui;
using namespace notices_test;

namespace {

using Plugin = AppRig;

TEST_F(Plugin, ToastsProgressAndAvatarGroupsAreKeptEveryFrame) {
    engine::World& w = world();
    // Set before the first frame so the stack can take its right inset from it. The left side asks
    // for nothing and gets the 16 px minimum.
    w.insert_resource(velmor_client::town::Clear{.right = 300});
    ui::Style pinned;
    pinned.position = ui::Position::Absolute;
    pinned.flex_direction = ui::FlexDirection::Column;
    const Entity stack = w.spawn(ui::UiNode{}, pinned, glass::toast::Toasts{});
    const Entity bar = *engine::spawn_scene(w, glass::progress::progress_bar("Uploading", {1, 4}));
    const Entity group = w.spawn(ui::UiNode{}, ui::Style{}, glass::avatar::AvatarGroup{});
    const Entity face = *engine::spawn_scene(w, glass::avatar::avatar({"Ada Lovelace", {}, 0, false, 1}), group);
    // The stack has to exist by now, because a post adds toasts to the stacks it finds.
    w.trigger(glass::toast::Post{"Saved", "", "", 0.5f});
    frame();
    ASSERT_EQ(w.children(stack).size(), 1u);
    EXPECT_EQ(w.get<ui::Style>(stack)->right, ui::Val::px(300));
    EXPECT_EQ(w.get<ui::Style>(stack)->left, ui::Val::px(16));
    EXPECT_TRUE(w.get<glass::avatar::Avatar>(face)->stacked);
    // Goes from the bar to its groove (child 1) and on to the clipping box (child 0), whose width
    // is the level: 1 of 4 is 25%.
    const auto fill = w.get<ui::Style>(w.children(w.children(bar)[1])[0])->width;
    EXPECT_EQ(fill, ui::Val::percent(25));
    // Together these frames must last longer than the toast's half second.
    frames(40);
    EXPECT_TRUE(w.children(stack).empty());
}

} // namespace
