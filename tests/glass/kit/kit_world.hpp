#pragma once
// A bare world with UI entities for the kit's headless tests: spawn a widget's scene, step the
// UI and the kit's systems by hand, and read the tree back.
#include <engine/app/time.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include "glass/dress/dress_system.hpp"
#include "theme/faces.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kit {

namespace ui = engine::ui;
using engine::Entity;
using engine::World;

template <class... Ts> std::vector<const engine::TypeInfo*> types() { return {&engine::type_of<Ts>()...}; }

inline std::vector<std::string_view> names(const std::vector<const engine::TypeInfo*>& list) {
    std::vector<std::string_view> out;
    for (const auto* t : list) out.push_back(t->name);
    return out;
}

struct KitWorld : ::testing::Test {
    World w;
    ui::UiTree& tree() { return w.resource_mut<ui::UiTree>(); }
    void SetUp() override {
        ui::install_bridge(w);
        tree().add_camera(ui::Camera{.physical_size = {800, 600}, .default_ui = true});
        w.insert_resource(engine::Time{1.0 / 60.0, 0, 0});
        // Text measured with the program's faces, as in the app.
        auto text = std::make_shared<engine::text::TextSystem>();
        (void)text->fonts().add_static(engine::text::default_face_bytes());
        tree().text = text.get();
        w.insert_resource(engine::UiText{std::move(text)});
        velmor_client::theme::register_faces(w);
        screen = w.spawn(ui::UiNode{}, ui::Style{.width = ui::Val::px(800),
                                                 .height = ui::Val::px(600),
                                                 .flex_wrap = ui::FlexWrap::Wrap,
                                                 .align_items = ui::Align::Start});
    }
    Entity spawn(const engine::Scene& scene, Entity parent = {}) {
        auto e = engine::spawn_scene(w, scene, parent ? parent : screen);
        EXPECT_TRUE(e.has_value()) << (e ? "" : e.error());
        return e ? *e : Entity{};
    }
    // The UI's part of a frame: input and layout through the bridge, then the given systems.
    void frame(const std::vector<std::function<void(World&)>>& systems = {}) {
        ui::sync(w);
        ui::update(tree());
        ui::sync(w);
        for (const auto& s : systems) s(w);
    }
    // A frame with every dress system after the UI's part.
    void dress_frame() {
        frame({[](World& world) {
            for (const auto& d : velmor_client::glass::dress::dress_systems()) d.run(world);
        }});
    }
    void settle(int frames = 90) {
        for (int i = 0; i < frames; ++i) dress_frame();
    }
    void click(Entity e) {
        point_at(e);
        press(true);
        press(false);
    }
    std::vector<Entity> children(Entity e) const {
        const auto* c = w.get<engine::Children>(e);
        return c ? c->list : std::vector<Entity>{};
    }
    const ui::Style& style(Entity e) const { return *w.get<ui::Style>(e); }
    const ui::TextBlock& text(Entity e) const { return *w.get<ui::TextBlock>(e); }
    const ui::Node& node(Entity e) const { return *ui::node_of(w, e); }
    void key(ui::Key k, bool shift = false) {
        ui::Modifiers m;
        m.shift = shift;
        ui::key_input(tree(), ui::KeyInput::of(k, m));
    }
    void point_at(Entity e) {
        const ui::Node& n = node(e);
        ui::pointer_move(tree(), n.computed.position + n.computed.size * 0.5f);
    }
    void press(bool down) { ui::pointer_button(tree(), ui::MouseButton::Primary, down); }

    Entity screen;
};

} // namespace kit
