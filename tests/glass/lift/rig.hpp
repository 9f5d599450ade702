#pragma once
// A headless app with the glass kit and the UI layer, a window of 800 × 600 logical px, and the
// pointer and keys as the window would report them.
#include "glass/glass_plugin.hpp"
#include "glass/lift/lift.hpp"

#include <engine/app/app.hpp>
#include <engine/render_plugin/components.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>
#include <engine/window/events.hpp>

#include <gtest/gtest.h>

#include <string>

namespace lift_tests {

namespace glass = velmor_client::glass;
namespace ui = engine::ui;
using engine::Entity;
using engine::World;

inline constexpr int VIEW_W = 800, VIEW_H = 600;

struct Rig {
    engine::App app;

    Rig() {
        engine::UiSettings settings;
        settings.headless_width = VIEW_W;
        settings.headless_height = VIEW_H;
        app.add_plugin(engine::UiPlugin{settings});
        app.add_plugin(engine::TabNavigationPlugin{});
        app.add_plugin(glass::GlassPlugin{});
        EXPECT_TRUE(app.startup());
    }
    World& world() { return app.world(); }
    void frame() { ASSERT_TRUE(app.update_by(1.0 / 60.0)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    const ui::Node* node(Entity e) { return ui::node_of(world(), e); }
    // The centre of a laid-out node, in window pixels.
    glm::vec2 centre(Entity e) {
        const ui::Node* n = node(e);
        EXPECT_TRUE(n) << "no node";
        return n ? n->global_transform.translation : glm::vec2{-1, -1};
    }
    // Logical box of a laid-out node: left, top, width, height.
    glm::vec4 box(Entity e) {
        const ui::Node* n = node(e);
        if (!n) return {};
        const glm::vec2 size = n->computed.size * n->computed.inverse_scale_factor;
        const glm::vec2 c = n->global_transform.translation * n->computed.inverse_scale_factor;
        return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    }

    void move_to(glm::vec2 p) { world().send(engine::WindowEvent{engine::PointerMoved{p.x, p.y}}); }
    // A press and release at a point, each in a frame of its own.
    void click_at(glm::vec2 p) {
        move_to(p);
        world().send(engine::WindowEvent{engine::PointerButtonInput{engine::PointerButton::left, true, p.x, p.y, 1}});
        frame();
        world().send(engine::WindowEvent{engine::PointerButtonInput{engine::PointerButton::left, false, p.x, p.y, 1}});
        frame();
    }
    void click(Entity e) { click_at(centre(e)); }
    void key(const std::string& name) {
        engine::KeyInput k;
        k.pressed = true;
        k.logical = name;
        world().send(engine::WindowEvent{k});
        frame();
        k.pressed = false;
        world().send(engine::WindowEvent{k});
        frame();
    }

    bool shown(Entity e) {
        const ui::Style* s = world().get<ui::Style>(e);
        return s && s->display != ui::Display::None;
    }
    const glass::lift::LiftCameras& cameras() { return world().resource<glass::lift::LiftCameras>(); }
    // The level of the lift camera that draws the node: -1 when it has none, -2 when it is no lift
    // camera.
    int lift_level(Entity e) {
        const ui::TargetCamera* t = world().get<ui::TargetCamera>(e);
        if (!t) return -1;
        return glass::lift::lift_level(world(), t->camera).value_or(-2);
    }
    // The render order of the camera that draws the node.
    int camera_order(Entity e) {
        const ui::TargetCamera* t = world().get<ui::TargetCamera>(e);
        const engine::Camera* camera = t ? world().get<engine::Camera>(t->camera) : nullptr;
        EXPECT_TRUE(camera) << "no camera";
        return camera ? camera->order : -1;
    }
    bool camera_active(Entity camera) { return world().get<engine::Camera>(camera)->active; }
};

// A plain laid-out box: absolute at (left, top), width × height logical px.
inline ui::Style at(float left, float top, float width, float height) {
    ui::Style s;
    s.position = ui::Position::Absolute;
    s.left = ui::Val::px(left);
    s.top = ui::Val::px(top);
    s.width = ui::Val::px(width);
    s.height = ui::Val::px(height);
    return s;
}

} // namespace lift_tests
