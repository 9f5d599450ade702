#pragma once
// A bare world with UI nodes, a 1180 × 780 window camera and the frame clock, for driving the
// notices' scenes, systems and observers headless.
#include <engine/app/time.hpp>
#include <engine/ecs.hpp>
#include <engine/ecs/scene.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace notices_test {

using engine::Entity;
using engine::Scene;
using engine::World;
namespace ui = engine::ui;

struct Rig : ::testing::Test {
    World w;
    Entity page; // a full-window column the widgets are spawned under
    std::map<void (*)(World&), engine::SystemId> systems;

    Rig() {
        ui::install_bridge(w);
        ui::Camera window;
        window.physical_size = {1180, 780};
        window.default_ui = true;
        w.resource_mut<ui::UiTree>().add_camera(window);
        w.insert_resource(engine::Time{});
        ui::Style s;
        s.width = ui::Val::percent(100);
        s.height = ui::Val::percent(100);
        s.flex_direction = ui::FlexDirection::Column;
        s.align_items = ui::Align::Start;
        page = w.spawn(ui::UiNode{}, s);
    }
    ui::UiTree& tree() { return w.resource_mut<ui::UiTree>(); }

    // Texts take their measured size (the engine's default face); without it they take none.
    engine::text::TextSystem text_system;
    void measure_text() {
        ASSERT_TRUE(text_system.fonts().add_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        tree().text = &text_system;
    }

    Entity spawn(const Scene& scene, Entity parent = {}) {
        auto e = engine::spawn_scene(w, scene, parent ? parent : page);
        EXPECT_TRUE(e) << (e ? "" : e.error());
        return e ? *e : Entity{};
    }
    // The UI's part of a frame: the sync around layout, then the queued commands.
    void layout() {
        ui::sync(w);
        ui::update(tree());
        ui::sync(w);
        w.flush();
    }
    // A system run as the schedule runs it: change detection since its own last run, then its
    // commands applied.
    void run(void (*system)(World&)) {
        auto it = systems.find(system);
        if (it == systems.end()) it = systems.emplace(system, w.register_system(system)).first;
        ASSERT_TRUE(w.run_system(it->second));
    }
    void tick(double dt) {
        engine::Time& t = w.resource_mut<engine::Time>();
        t.delta_seconds = dt;
        t.elapsed_seconds += dt;
    }

    glm::vec2 centre(Entity e) {
        const ui::Node* n = ui::node_of(w, e);
        return n->computed.position + n->computed.size * 0.5f;
    }
    // A pointer click at the node's centre (laid out first), and what its commands queue.
    void click(Entity e) {
        layout();
        ui::pointer_move(tree(), centre(e));
        ui::pointer_button(tree(), ui::MouseButton::Primary, true);
        ui::pointer_button(tree(), ui::MouseButton::Primary, false);
        w.flush();
    }
    void hover(Entity e) {
        layout();
        ui::pointer_move(tree(), centre(e));
        layout();
    }
    void key(ui::Key k, ui::Modifiers mods = {}) {
        ui::key_input(tree(), ui::KeyInput::of(k, mods));
        w.flush();
    }

    Entity child(Entity e, std::size_t i) {
        auto c = w.children(e);
        return i < c.size() ? c[i] : Entity{};
    }
    const ui::Style& style(Entity e) { return *w.get<ui::Style>(e); }
    std::string text(Entity e) {
        const ui::TextBlock* t = w.get<ui::TextBlock>(e);
        return t ? t->text : "<no text>";
    }
    bool shown(Entity e) { return style(e).display != ui::Display::None; }
    template <class T> std::vector<Entity> all() {
        std::vector<Entity> out;
        w.query<const T>().each([&](Entity e, const T&) { out.push_back(e); });
        return out;
    }
};

} // namespace notices_test
