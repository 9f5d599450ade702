// Gathering in a headless app: which nodes give quads to which painter, with what geometry, scale,
// clip and glass below, in stacking order.
#include "glass/paint/gather.hpp"
#include "glass/paint/layer_quad.hpp"
#include "glass/paint/paint_plugin.hpp"

#include <engine/render_plugin/components.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velmor_client::glass::paint;
using namespace engine::ui;
using engine::Entity;

const Color white{1, 1, 1, 1};

// A node of the given box (logical px) placed absolutely in its parent.
Style box(float left, float top, float width, float height) {
    Style s;
    s.position = Position::Absolute;
    s.left = Val::px(left);
    s.top = Val::px(top);
    s.width = Val::px(width);
    s.height = Val::px(height);
    return s;
}

class Gathering : public ::testing::Test {
protected:
    void start(float scale = 1) {
        engine::UiSettings settings;
        settings.headless_width = 400;
        settings.headless_height = 300;
        settings.headless_scale = scale;
        app.add_plugin(engine::UiPlugin{settings});
        app.add_plugin(PaintPlugin{});
        ASSERT_TRUE(app.startup());
        camera = world().resource<engine::DefaultUiCamera>().entity;
    }
    engine::World& world() { return app.world(); }
    Entity node(Style style, Surface surface, Entity parent = {}) {
        const Entity e = world().spawn(UiNode{}, std::move(style), std::move(surface));
        if (parent) world().set_parent(e, parent);
        return e;
    }
    const std::vector<Quad>& frame() {
        EXPECT_TRUE(world().has<Painter>(camera));
        EXPECT_TRUE(app.update_by(1.0 / 60));
        return world().get<Painter>(camera)->quads;
    }

    engine::App app;
    Entity camera;
};

// The UI's default camera, which every ordinary screen is drawn with, paints glass from the start,
// with one painter however many frames run.
TEST_F(Gathering, TheDefaultUiCameraPaintsGlassFromTheStart) {
    start();
    ASSERT_TRUE(engine::run_headless(app, 3));
    std::vector<Entity> painted;
    world().query<const Painter>().each([&](Entity e, const Painter&) { painted.push_back(e); });
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], camera);
}

TEST_F(Gathering, OneQuadPerLayerInStackingOrderWithTheNodesPlace) {
    start();
    const Entity back = node(box(10, 20, 100, 40), Surface{{Fill{white}, Shadow{white, 0, 2, 8, 0}}, 0.5f});
    node(box(50, 60, 20, 10), Surface{{Ring{white, 0, 90, 1, 1, 0.5f}}, 1}, back);
    const auto& quads = frame();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(kind_of(quads[0]), Kind::Fill); // the back node's Fill, then its Shadow, then the child's Ring
    EXPECT_EQ(kind_of(quads[1]), Kind::Shadow);
    EXPECT_EQ(kind_of(quads[2]), Kind::Ring);
    EXPECT_EQ(quads[0].rect, glm::vec4(60, 40, 50, 20));
    EXPECT_EQ(quads[0].q.w, 0.5f); // opacity
    EXPECT_EQ(quads[2].rect, glm::vec4(10 + 50 + 10, 20 + 60 + 5, 10, 5));
    EXPECT_EQ(quads[0].clip, glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f));
}

// With the window's scale factor 2, positions are physical and every length of a layer doubles.
TEST_F(Gathering, ScaleTwoDoublesPlacesAndLengths) {
    start(2);
    node(box(10, 20, 100, 40), Surface{{Shadow{white, 1, 2, 16, -3}}, 1});
    // Halved across: the smaller axis scales every length.
    const Entity narrow = node(box(10, 100, 100, 40), Surface{{Shadow{white, 1, 2, 16, -3}}, 1});
    world().insert(narrow, NodeTransform{.scale = {0.5f, 1}});
    const auto& quads = frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].rect, glm::vec4(120, 80, 100, 40));
    EXPECT_EQ(quads[0].p, glm::vec4(float(Kind::Shadow), 2, 4, 32));
    EXPECT_EQ(quads[0].q.x, -6);
    EXPECT_EQ(quads[1].rect, glm::vec4(120, 240, 50, 40));
    EXPECT_EQ(quads[1].p, glm::vec4(float(Kind::Shadow), 1, 2, 16));
}

// The glass under a node is the nearest ancestor's backdrop layer; ancestors without one are
// passed over; a node with none reads the real backdrop.
TEST_F(Gathering, TheGlassBelowIsTheNearestBackdropAmongTheAncestors) {
    start(2);
    const Entity grandparent =
        node(box(0, 0, 300, 200),
             Surface{{Shadow{white, 0, 4, 12, 0},
                      Frost{.blur = 14, .saturation = 1.8f, .brightness = 1.1f, .tint = {1, 1, 1, 0.5f}}},
                     1});
    const Entity parent =
        node(box(10, 10, 200, 100), Surface{{Shadow{white, 0, 1, 2, 0}, Ring{white, 0, 90, 1, 1, 1}, Fill{white}}, 1},
             grandparent);
    node(box(10, 10, 50, 30), Surface{{Frost{.blur = 3}}, 1}, parent);
    const auto& quads = frame();
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[1].under, glm::vec4(0));                 // the grandparent's own Frost: nothing below
    EXPECT_EQ(quads[5].under, glm::vec4(28, 1.8f, 1.1f, 1)); // its blur × the child's scale
    EXPECT_EQ(quads[5].under_tint, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(quads[5].p.y, 6);
}

// A node inside a scrolling ancestor is clipped to it; the clip travels with the records.
TEST_F(Gathering, AScrollingAncestorsRectangleIsTheClip) {
    start();
    Style scroller = box(20, 30, 100, 50);
    scroller.overflow = Overflow::scroll_y();
    const Entity list = node(scroller, Surface{});
    Style tall = box(0, 0, 100, 400);
    node(tall, Surface{{Fill{white}}, 1}, list);
    const auto& quads = frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].clip.y, 30);
    EXPECT_EQ(quads[0].clip.w, 80);
    EXPECT_EQ(quads[0].rect.w, 200); // the node itself is not cut
}

// Nodes that show nothing give nothing, except one at opacity 0, which is gathered (its quads
// are skipped when drawn).
TEST_F(Gathering, WhatIsGathered) {
    start();
    struct Case {
        const char* what;
        Style style;
        Surface surface;
        bool hidden;
        std::size_t quads;
        glm::vec2 scale{1}; // of the node's transform
    };
    Style empty = box(0, 0, 0, 40);
    const Case cases[] = {
        {"opacity 0", box(0, 0, 40, 40), Surface{{Fill{white}, Ring{}}, 0}, false, 2},
        {"no width", empty, Surface{{Fill{white}}, 1}, false, 0},
        // Scaled to under half a pixel either side of its centre: its shapes would divide by it.
        {"scaled too thin", box(0, 0, 100, 40), Surface{{Fill{white}}, 1}, false, 0, {0.009f, 1}},
        {"scaled thin enough", box(0, 0, 100, 40), Surface{{Fill{white}}, 1}, false, 1, {0.011f, 1}},
        {"hidden", box(0, 0, 40, 40), Surface{{Fill{white}}, 1}, true, 0},
        {"no layers", box(0, 0, 40, 40), Surface{{}, 1}, false, 0},
    };
    for (const auto& c : cases) {
        const Entity e = node(c.style, c.surface);
        if (c.hidden) world().insert(e, Visibility::Hidden);
        world().insert(e, NodeTransform{.scale = c.scale});
        EXPECT_EQ(frame().size(), c.quads) << c.what;
        world().despawn(e);
    }
}

// Each UI camera with a Painter gets the records of the nodes it draws; a camera without one,
// none, however many layers its nodes have.
TEST_F(Gathering, EachCameraItsOwnNodes) {
    start();
    engine::Camera lift;
    lift.order = 2;
    lift.projection = engine::Orthographic{};
    const Entity other = world().spawn(engine::UiCamera{}, lift, Painter{});
    const Entity bare =
        world().spawn(engine::UiCamera{}, engine::Camera{.order = 3, .projection = engine::Orthographic{}});
    node(box(0, 0, 40, 40), Surface{{Fill{white}}, 1});
    const Entity lifted = node(box(0, 0, 40, 40), Surface{{Fill{white}, Ring{}}, 1});
    world().insert(lifted, TargetCamera{other});
    const Entity unpainted = node(box(0, 0, 40, 40), Surface{{Fill{white}, Ring{}, Shadow{}}, 1});
    world().insert(unpainted, TargetCamera{bare});
    EXPECT_EQ(frame().size(), 1u);
    EXPECT_EQ(world().get<Painter>(other)->quads.size(), 2u);
    // Without its painter the default camera's nodes are no longer gathered; the other camera's are.
    world().remove<Painter>(camera);
    ASSERT_TRUE(app.update_by(1.0 / 60));
    EXPECT_EQ(world().get<Painter>(other)->quads.size(), 2u);
    // A camera that stops drawing is emptied.
    world().get_mut<engine::Camera>(other)->active = false;
    ASSERT_TRUE(app.update_by(1.0 / 60));
    EXPECT_TRUE(world().get<Painter>(other)->quads.empty());
}

} // namespace
