// The dress system fed by real pointer input through the UI tree: hover, press and the checked
// mark that the widgets set reach the looks of the parts inside them.
#include "glass/dress/dress_system.hpp"
#include "glass/dress/parts.hpp"
#include "look_checks.hpp"

#include <engine/app/time.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>

namespace glass = velmor_client::glass;
namespace ui = engine::ui;
using engine::Entity;
using engine::World;

namespace {

ui::Style sized(float w, float h) {
    ui::Style s;
    s.width = ui::Val::px(w);
    s.height = ui::Val::px(h);
    return s;
}

struct DressInput : ::testing::Test {
    World w;
    ui::UiTree& tree() { return w.resource_mut<ui::UiTree>(); }
    void SetUp() override {
        ui::install_bridge(w);
        tree().add_camera(ui::Camera{.physical_size = {400, 300}, .default_ui = true});
        w.insert_resource(engine::Time{1.0 / 60.0, 0, 0});
    }
    // A frame: input into the entities, then every dress system.
    void frame() {
        // The second sync has to come after the update: it carries the hover, press and checked
        // results onto the entities, where the dress systems below read them. Without it the looks
        // would lag the pointer by a frame.
        ui::sync(w);
        ui::update(tree());
        ui::sync(w);
        for (const dress::DressSystem& s : dress::dress_systems()) s.run(w);
    }
    // Runs 90 steps of 1/60 s, so 1.5 s in total. The checks below compare with ==, so the easing
    // and the springs must have stopped on their targets, not merely come near.
    void settle() {
        for (int i = 0; i < 90; ++i) frame();
    }
    // Aims at the middle of the node: the 120 by 40 button is hit 60 right of and 20 below its
    // corner. Position and size come from the computed layout, so a frame must have run first.
    void point_at(Entity e) {
        const ui::Node* n = ui::node_of(w, e);
        ui::pointer_move(tree(), n->computed.position + n->computed.size * 0.5f);
    }
};

TEST_F(DressInput, HoverPressAndCheckReachTheLooks) {
    const Entity screen = w.spawn(ui::UiNode{}, sized(400, 300));
    const Entity button = w.spawn(ui::UiNode{}, sized(120, 40), ui::Button{}, ui::HoverFlag{},
                                  glass::button::Button{0, 1}, paint::Surface{}, dress::Spring{}, ui::NodeTransform{});
    w.set_parent(button, screen);
    ui::TextBlock text;
    text.text = "Save";
    const Entity label = w.spawn(ui::UiNode{}, std::move(text));
    w.set_parent(label, button);
    // The row holds the HoverFlag and the tick inside it has none, so the tick takes its hovered
    // and checked state from the row.
    const Entity row = w.spawn(ui::UiNode{}, sized(120, 30), ui::Checkbox{}, ui::HoverFlag{});
    w.set_parent(row, screen);
    const Entity tick = w.spawn(ui::UiNode{}, sized(20, 20), glass::checkbox::Tick{}, paint::Surface{}, dress::Spring{},
                                ui::NodeTransform{});
    w.set_parent(tick, row);
    settle();

    auto on = [&](Entity e, const Look& look, const std::string& what) {
        EXPECT_TRUE(dress::layers_equal(w.get<paint::Surface>(e)->layers, look.layers)) << what;
        EXPECT_EQ(*w.get<dress::Spring>(e)->current, look.lanes) << what;
    };
    on(button, glass::button::look({0, 1}, 0, false, LIGHT), "button at rest");
    EXPECT_EQ(w.get<ui::TextBlock>(label)->color, LIGHT.ink);

    point_at(button);
    settle();
    on(button, glass::button::look({0, 1}, 1, false, LIGHT), "button hovered");

    ui::pointer_button(tree(), ui::MouseButton::Primary, true);
    settle();
    on(button, glass::button::look({0, 1}, 2, false, LIGHT), "button held");
    EXPECT_EQ(w.get<ui::NodeTransform>(button)->scale, glm::vec2(0.965f));
    ui::pointer_button(tree(), ui::MouseButton::Primary, false);

    w.insert(button, ui::Disabled{});
    settle();
    on(button, glass::button::look({0, 1}, 3, false, LIGHT), "button disabled under the pointer");
    EXPECT_NEAR(w.get<ui::TextBlock>(label)->color.a, 0.6598f, 5e-4f) << "its label fades";

    point_at(row);
    // Press and release both arrive before the next frame, which makes a click. Once settled, the
    // button is up and the pointer still rests on the row, hence state 1 with checked true.
    ui::pointer_button(tree(), ui::MouseButton::Primary, true);
    ui::pointer_button(tree(), ui::MouseButton::Primary, false);
    settle();
    ASSERT_TRUE(w.has<ui::Checked>(row));
    on(tick, glass::checkbox::look({}, 1, true, LIGHT), "tick checked by a click on its row");
}

} // namespace
