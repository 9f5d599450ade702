/*
 * Steps a whole app by hand, so that a test decides when time passes and when input is handled.
 * Events go into the world first and are dealt with when a frame runs; the click and key helpers
 * run their own frames. Positions come from the last layout, so a newly spawned entity needs a
 * frame before it can be clicked.
 */
#pragma once
// The glass kit in a headless app (UI layer, tab navigation, the kit's plugin with its groups), a
// window of 1180 × 780 logical px, and the pointer and keys as the window reports them.
#include "glass/glass_plugin.hpp"

#include <engine/app/app.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>
#include <engine/window/events.hpp>

#include <gtest/gtest.h>

#include <string>

namespace notices_test {

// googletest builds a new fixture for each test, so entities, focus and pending events do not
// carry over.
struct AppRig : ::testing::Test {
    engine::App app;

    AppRig() {
        engine::UiSettings settings;
        settings.headless_width = 1180;
        settings.headless_height = 780;
        app.add_plugin(engine::UiPlugin{settings});
        app.add_plugin(engine::TabNavigationPlugin{});
        app.add_plugin(velmor_client::glass::GlassPlugin{});
        EXPECT_TRUE(app.startup());
    }
    engine::World& world() { return app.world(); }
    // The step is a fixed 1/60 s rather than the real clock, so springs take the same course on
    // each run.
    void frame() { ASSERT_TRUE(app.update_by(1.0 / 60.0)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A missing node records a failure and gives (-1, -1), which lies outside the window.
    glm::vec2 centre(engine::Entity e) {
        const engine::ui::Node* n = engine::ui::node_of(world(), e);
        EXPECT_TRUE(n) << "no node";
        return n ? n->global_transform.translation : glm::vec2{-1, -1};
    }
    void click_at(glm::vec2 p) {
        world().send(engine::WindowEvent{engine::PointerMoved{p.x, p.y}});
        world().send(engine::WindowEvent{engine::PointerButtonInput{engine::PointerButton::left, true, p.x, p.y, 1}});
        frame();
        world().send(engine::WindowEvent{engine::PointerButtonInput{engine::PointerButton::left, false, p.x, p.y, 1}});
        frame();
    }
    void click(engine::Entity e) { click_at(centre(e)); }
    void key(const std::string& name, bool shift = false) {
        engine::KeyInput k;
        k.pressed = true;
        k.logical = name;
        k.modifiers.shift = shift;
        world().send(engine::WindowEvent{k});
        frame();
        k.pressed = false;
        world().send(engine::WindowEvent{k});
        frame();
    }
    // Looks only at the entity's own style: one under a hidden parent still counts as shown, one
    // with no style does not.
    bool shown(engine::Entity e) {
        const engine::ui::Style* s = world().get<engine::ui::Style>(e);
        return s && s->display != engine::ui::Display::None;
    }
};

} // namespace notices_test
