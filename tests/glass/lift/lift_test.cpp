// The lift: four inactive cameras above the views; lifted nodes hang on them one level above their
// lifted ancestor, follow their anchor's visibility, sit beside it (flipping at the window's edge),
// and go when it goes.
#include "rig.hpp"

#include "glass/paint/quad.hpp"

#include <engine/render_plugin/components.hpp>

namespace lift_tests {
namespace {

using glass::lift::Beside;
using glass::lift::Lifted;
using glass::lift::Seen;
using glass::lift::Tied;

TEST(Lift, StartsWithFourInactiveCamerasAboveTheViews) {
    Rig rig;
    rig.frame();
    World& w = rig.world();
    for (int i = 0; i < 4; ++i) {
        const Entity c = rig.cameras().cameras[static_cast<std::size_t>(i)];
        const auto* camera = w.get<engine::Camera>(c);
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->order, 2 + i);
        EXPECT_EQ(glass::lift::lift_level(w, c), i);
        EXPECT_FALSE(camera->active);
        EXPECT_EQ(w.get<engine::Layers>(c)->bits, 1u << 31);
        EXPECT_TRUE(w.has<engine::UiCamera>(c));
        EXPECT_TRUE(w.has<glass::paint::Painter>(c));
    }
}

TEST(Lift, LiftedNodesGoOneCameraAboveTheirLiftedAncestorUpToTheFourth) {
    Rig rig;
    World& w = rig.world();
    const Entity loose = w.spawn(ui::UiNode{}, Lifted{});
    const Entity page = w.spawn(ui::UiNode{}, at(0, 0, 400, 300));
    // Five popovers each opened from inside the one before.
    std::vector<Entity> chain;
    Entity parent = page;
    for (int i = 0; i < 5; ++i) {
        const Entity e = w.spawn(ui::UiNode{}, Lifted{});
        w.set_parent(e, parent);
        chain.push_back(e);
        parent = e;
    }
    rig.frames(6);
    EXPECT_EQ(rig.lift_level(loose), 0);
    EXPECT_FALSE(w.has<Tied>(loose));
    const int expected[] = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.lift_level(chain[i]), expected[i]) << i;
        EXPECT_FALSE(w.parent(chain[i])) << i;
        ASSERT_TRUE(w.has<Tied>(chain[i]));
        EXPECT_EQ(w.get<Tied>(chain[i])->anchor, i == 0 ? page : chain[i - 1]) << i;
    }
}

// A camera draws all its glass before all its text: each shown overlay, with what was lifted out
// of it, has cameras of its own, stacked in the order the overlays were lifted (in tree order when
// lifted together), so that each is drawn whole above the one before.
TEST(Lift, EachShownOverlayIsDrawnWholeAboveTheOneBefore) {
    Rig rig;
    World& w = rig.world();
    const Entity page = w.spawn(ui::UiNode{}, at(0, 0, 400, 300));
    std::vector<Entity> overlays;
    for (int i = 0; i < 3; ++i) {
        const Entity e = w.spawn(ui::UiNode{}, at(20.0f * static_cast<float>(i), 0, 100, 100), Lifted{});
        w.set_parent(e, page);
        overlays.push_back(e);
    }
    // A popover from inside the middle one, and one from inside that.
    const Entity inner = w.spawn(ui::UiNode{}, ui::Style{}, Lifted{});
    w.set_parent(inner, overlays[1]);
    const Entity innermost = w.spawn(ui::UiNode{}, ui::Style{}, Lifted{});
    w.set_parent(innermost, inner);
    rig.frames(4);
    EXPECT_EQ(rig.lift_level(inner), 1);
    EXPECT_EQ(rig.lift_level(innermost), 2);
    const auto camera_of = [&](Entity e) { return w.get<ui::TargetCamera>(e)->camera; };
    // Bottom to top, the order their cameras draw in, each camera awake.
    const auto drawn_in_order = [&](const std::vector<Entity>& order, const char* when) {
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(camera_of(order[0]), rig.cameras().cameras[0]) << when << ": the lowest on the first lift camera";
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_TRUE(rig.camera_active(camera_of(order[i]))) << when << " " << i;
            if (i > 0) {
                EXPECT_GT(rig.camera_order(order[i]), rig.camera_order(order[i - 1])) << when << " " << i;
            }
        }
    };
    drawn_in_order({overlays[0], overlays[1], inner, innermost, overlays[2]}, "lifted together");
    EXPECT_EQ(rig.lift_level(overlays[2]), 0);
    const Entity top_camera = camera_of(overlays[2]);

    // The lowest hidden: the others move down, and the cameras left over sleep.
    w.get_mut<ui::Style>(overlays[0])->display = ui::Display::None;
    rig.frames(2);
    drawn_in_order({overlays[1], inner, innermost, overlays[2]}, "lowest hidden");
    EXPECT_EQ(camera_of(inner), rig.cameras().cameras[1]);
    EXPECT_FALSE(rig.camera_active(top_camera));
    // Shown again, it is the lowest again.
    w.get_mut<ui::Style>(overlays[0])->display = ui::Display::Flex;
    rig.frames(2);
    drawn_in_order({overlays[0], overlays[1], inner, innermost, overlays[2]}, "shown again");
    EXPECT_EQ(camera_of(overlays[2]), top_camera);

    // One lifted later lies above them all; its camera sleeps once it is gone.
    const Entity later = w.spawn(ui::UiNode{}, at(0, 0, 100, 100), Lifted{});
    w.set_parent(later, page);
    rig.frames(2);
    drawn_in_order({overlays[0], overlays[1], inner, innermost, overlays[2], later}, "one more");
    const Entity latest = camera_of(later);
    w.despawn(later);
    rig.frames(2);
    EXPECT_FALSE(rig.camera_active(latest));
    drawn_in_order({overlays[0], overlays[1], inner, innermost, overlays[2]}, "the later one gone");
}

TEST(Lift, ANodeUnderALiftedNodeOnAnotherCameraStaysInPlace) {
    Rig rig;
    World& w = rig.world();
    const Entity other = w.spawn(engine::Camera{}, engine::UiCamera{});
    const Entity root = w.spawn(ui::UiNode{}, Lifted{}, ui::TargetCamera{other});
    const Entity inner = w.spawn(ui::UiNode{}, Lifted{});
    w.set_parent(inner, root);
    rig.frames(2);
    EXPECT_EQ(w.parent(inner), root);
    EXPECT_FALSE(w.has<ui::TargetCamera>(inner));
}

TEST(Lift, SeenFollowsEveryNodeBetweenTheAnchorAndTheRoot) {
    Rig rig;
    World& w = rig.world();
    const Entity outer = w.spawn(ui::UiNode{}, at(0, 0, 400, 300));
    const Entity anchor = w.spawn(ui::UiNode{}, ui::Style{});
    w.set_parent(anchor, outer);
    const Entity pop = w.spawn(ui::UiNode{}, ui::Style{}, Lifted{});
    w.set_parent(pop, anchor);
    rig.frames(3);
    ASSERT_TRUE(w.has<Seen>(pop));
    EXPECT_TRUE(w.get<Seen>(pop)->seen);
    EXPECT_TRUE(w.get<engine::Camera>(rig.cameras().cameras[0])->active);

    w.get_mut<ui::Style>(outer)->display = ui::Display::None;
    rig.frames(2);
    EXPECT_FALSE(w.get<Seen>(pop)->seen);
    w.get_mut<ui::Style>(outer)->display = ui::Display::Flex;
    rig.frames(2);
    EXPECT_TRUE(w.get<Seen>(pop)->seen);

    // A hidden lifted node keeps no camera awake.
    w.get_mut<ui::Style>(pop)->display = ui::Display::None;
    rig.frames(2);
    EXPECT_FALSE(w.get<engine::Camera>(rig.cameras().cameras[0])->active);
}

TEST(Lift, LiftedNodesGoWithTheirAnchor) {
    Rig rig;
    World& w = rig.world();
    const Entity anchor = w.spawn(ui::UiNode{}, at(10, 10, 100, 30));
    const Entity pop = w.spawn(ui::UiNode{}, ui::Style{}, Lifted{});
    w.set_parent(pop, anchor);
    const Entity inside = w.spawn(ui::UiNode{}, ui::Style{});
    w.set_parent(inside, pop);
    rig.frames(3);
    ASSERT_EQ(w.get<Tied>(pop)->anchor, anchor);
    EXPECT_EQ(w.parent(inside), pop);
    w.despawn(anchor);
    rig.frames(2);
    EXPECT_FALSE(w.alive(pop));
    EXPECT_FALSE(w.alive(inside));
    // A node that is no UI node any more counts as gone too.
    const Entity anchor2 = w.spawn(ui::UiNode{}, at(10, 10, 100, 30));
    const Entity pop2 = w.spawn(ui::UiNode{}, ui::Style{}, Lifted{});
    w.set_parent(pop2, anchor2);
    rig.frames(3);
    ASSERT_TRUE(w.alive(pop2));
    w.remove<ui::UiNode>(anchor2);
    rig.frames(2);
    EXPECT_FALSE(w.alive(pop2));
}

// Two nodes tied to each other (a scene's mistake) are neither shown nor a reason to hang.
TEST(Lift, AnchorsThatLoopAreNotSeenAndDoNotHang) {
    Rig rig;
    World& w = rig.world();
    const Entity a = w.spawn(ui::UiNode{}, ui::Style{});
    const Entity b = w.spawn(ui::UiNode{}, ui::Style{}, Tied{a});
    w.insert(a, Tied{b});
    rig.frames(3);
    EXPECT_FALSE(w.get<Seen>(a)->seen);
    EXPECT_FALSE(w.get<Seen>(b)->seen);
    rig.key("Escape");
}

// Where a 120 × 40 node tied to an anchor box lands, by placement.
struct PlaceCase {
    const char* name;
    glm::vec4 anchor; // left, top, width, height
    Beside beside;
    glm::vec2 expected; // left, top
};

TEST(Lift, TiedNodesSitBesideTheirAnchorAndFlipAtTheWindowsEdge) {
    const PlaceCase cases[] = {
        {"below, left edges", {100, 100, 200, 30}, {0, 8, true}, {100, 138}},
        {"below, centred", {100, 100, 200, 30}, {0.5f, 8, true}, {140, 138}},
        {"below, right edges", {100, 100, 200, 30}, {1, 8, true}, {180, 138}},
        {"above: bottom edge gap over the top", {100, 100, 200, 30}, {0.5f, 8, false}, {140, 52}},
        {"no room below: above", {100, 540, 200, 30}, {0, 8, true}, {100, 492}},
        {"no room above: below", {100, 20, 200, 30}, {0, 8, false}, {100, 58}},
        {"no room at the right: right edges", {740, 100, 40, 30}, {0, 8, true}, {660, 138}},
        {"no room on either side: as asked", {100, 0, 200, 590}, {0, 8, true}, {100, 598}},
    };
    for (const PlaceCase& c : cases) {
        Rig rig;
        World& w = rig.world();
        const Entity anchor = w.spawn(ui::UiNode{}, at(c.anchor.x, c.anchor.y, c.anchor.z, c.anchor.w));
        ui::Style s;
        s.position = ui::Position::Absolute;
        s.width = ui::Val::px(120);
        s.height = ui::Val::px(40);
        const Entity pop = w.spawn(ui::UiNode{}, s, Lifted{}, c.beside);
        w.set_parent(pop, anchor);
        rig.frames(4);
        const glm::vec4 b = rig.box(pop);
        EXPECT_NEAR(b.x, c.expected.x, 0.01f) << c.name;
        EXPECT_NEAR(b.y, c.expected.y, 0.01f) << c.name;
        // Once in place nothing more is written.
        const auto* style = w.get<ui::Style>(pop);
        EXPECT_EQ(style->left, ui::Val::px(c.expected.x)) << c.name;
        EXPECT_EQ(style->top, ui::Val::px(c.expected.y)) << c.name;
    }
}

TEST(Lift, ATiedNodeFollowsItsAnchorWhenItMoves) {
    Rig rig;
    World& w = rig.world();
    const Entity anchor = w.spawn(ui::UiNode{}, at(100, 100, 200, 30));
    const Entity pop = w.spawn(ui::UiNode{}, at(0, 0, 120, 40), Lifted{}, Beside{0, 8, true});
    w.set_parent(pop, anchor);
    rig.frames(4);
    EXPECT_NEAR(rig.box(pop).y, 138, 0.01f);
    w.get_mut<ui::Style>(anchor)->left = ui::Val::px(300);
    w.get_mut<ui::Style>(anchor)->top = ui::Val::px(200);
    rig.frames(3);
    EXPECT_NEAR(rig.box(pop).x, 300, 0.01f);
    EXPECT_NEAR(rig.box(pop).y, 238, 0.01f);
}

} // namespace
} // namespace lift_tests
