/*
 * Runs the engine's UI and the glass widgets without a window, and lets tests act on them only
 * through window events and fixed time steps. A test spawns a scene under a root column, which
 * also runs a first frame so that layout exists, then aims at nodes by their computed boxes. Most
 * input helpers send an event and run a frame, so their effects can be checked on return. The last
 * pointer position is shared state: presses and drags set it, and a release happens there.
 */
#pragma once
// A headless app with the UI layer and the input widgets' systems, driven through the window's
// messages as a person would: pointer moves and presses, keys and typed text.
#include "glass/glass_plugin.hpp"

#include <engine/app/app.hpp>
#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>
#include <engine/window/events.hpp>

#include <gtest/gtest.h>

#include <string>

namespace inputs_test {

namespace ui = engine::ui;
using engine::Entity;

class Kit : public ::testing::Test {
protected:
    engine::App app;

    void SetUp() override {
        app.add_plugin(engine::UiPlugin{});
        app.add_plugin(engine::TabNavigationPlugin{});
        app.add_plugin(velmor_client::glass::GlassPlugin{});
        ASSERT_TRUE(app.startup());
    }

    engine::World& w() { return app.world(); }
    // The clock moves by exactly dt, whatever the real time. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void frame(double dt = 1.0 / 60.0) { ASSERT_TRUE(app.update_by(dt)); }

    // A root column of the given width at the window's top left, with the scene inside it.
    Entity spawn(const engine::Scene& scene, float width = 400) {
        ui::Style style;
        style.width = ui::Val::px(width);
        style.flex_direction = ui::FlexDirection::Column;
        style.padding = ui::Edges::px(20);
        // Replaces the handle without despawning the previous tree; a test that spawns twice does
        // that itself.
        root = w().spawn(ui::UiNode{}, style);
        auto spawned = engine::spawn_scene(w(), scene, root);
        EXPECT_TRUE(spawned.has_value()) << (spawned ? "" : spawned.error());
        frame();
        return spawned ? *spawned : Entity{};
    }

    // Dereferences unchecked, so the entity must have a UI node.
    const ui::Node& node(Entity e) { return *ui::node_of(w(), e); }
    // The node's box in window pixels.
    glm::vec2 centre(Entity e) { return node(e).global_transform.translation; }
    glm::vec2 top_left(Entity e) { return centre(e) - node(e).computed.size * 0.5f; }

    // Runs no frame, so several events can be queued for the same one.
    void send(engine::WindowEvent event) { w().send(std::move(event)); }
    void move_to(glm::vec2 at) {
        send(engine::PointerMoved{at.x, at.y});
        frame();
    }
    void button(bool pressed) {
        // move_to does not update this position; press_at and drag_to do.
        const glm::vec2 at = pointer;
        send(engine::PointerButtonInput{engine::PointerButton::left, pressed, at.x, at.y});
        frame();
    }
    void press_at(glm::vec2 at) {
        pointer = at;
        move_to(at);
        button(true);
    }
    void release() { button(false); }
    void click_at(glm::vec2 at) {
        press_at(at);
        release();
    }
    void drag_to(glm::vec2 at) {
        pointer = at;
        move_to(at);
    }
    void type(const std::string& text) {
        send(engine::TextInput{text});
        frame();
    }
    void key(const std::string& name) {
        send(engine::KeyInput{.pressed = true, .logical = name});
        send(engine::KeyInput{.pressed = false, .logical = name});
        frame();
    }

    template <class T> std::vector<Entity> all_with(Entity under) {
        std::vector<Entity> out;
        for (Entity d : w().descendants(under))
            if (w().get<T>(d)) out.push_back(d);
        return out;
    }
    template <class T> Entity first_with(Entity under) {
        // Collects every match first, so the result is the first in the order of descendants, or a
        // null entity when there is none.
        const std::vector<Entity> found = all_with<T>(under);
        return found.empty() ? Entity{} : found.front();
    }
    bool shown(Entity e) {
        // Looks at the entity's own style only: one inside a hidden parent still counts as shown,
        // as does one with no style.
        const ui::Style* s = w().get<ui::Style>(e);
        return !s || s->display != ui::Display::None;
    }

    Entity root{};
    glm::vec2 pointer{0};
};

} // namespace inputs_test
