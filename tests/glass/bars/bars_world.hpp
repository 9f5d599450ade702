#pragma once
// A headless UI world with the bars' systems, driven frame by frame like the app drives it:
// input and layout through the UI tree, then the systems, each with its own change ticks.
#include "glass/accordion/accordion.hpp"
#include "glass/breadcrumbs/breadcrumbs.hpp"
#include "glass/dock/dock.hpp"
#include "glass/pagination/pagination.hpp"
#include "glass/segmented/segmented.hpp"
#include "glass/tabs/tabs.hpp"

#include <engine/app/time.hpp>
#include <engine/text/layout.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bars_test {

namespace glass = velmor_client::glass;
namespace ui = engine::ui;
using engine::Entity;
using engine::Scene;
using engine::World;

inline ui::Style sized(float w, float h) {
    ui::Style s;
    s.width = ui::Val::px(w);
    s.height = ui::Val::px(h);
    return s;
}

inline ui::Style column() {
    ui::Style s;
    s.flex_direction = ui::FlexDirection::Column;
    return s;
}

struct BarsWorld : ::testing::Test {
    engine::text::TextSystem text; // outlives the world's tree, which measures with it
    World w;
    std::vector<engine::SystemId> systems;
    float scale = 1;

    ui::UiTree& tree() { return w.resource_mut<ui::UiTree>(); }
    void SetUp() override {
        ui::install_bridge(w);
        ASSERT_TRUE(text.fonts().add_static(engine::text::default_face_bytes()));
        tree().text = &text;
        ui::Camera camera;
        camera.physical_size = {800 * scale, 600 * scale};
        camera.scale_factor = scale;
        camera.default_ui = true;
        tree().add_camera(camera);
        w.insert_resource(engine::Time{1.0 / 60.0, 0, 0});
        for (auto [fn, name] : std::initializer_list<std::pair<void (*)(World&), const char*>>{
                 {glass::segmented::slide_segment_thumb, "thumb"},
                 {glass::dock::arrange_buttons, "dock"},
                 {glass::tabs::select_tabs, "select tabs"},
                 {glass::tabs::show_tab_panes, "show panes"},
                 {glass::breadcrumbs::rebuild_breadcrumbs, "crumbs"},
                 {glass::pagination::rebuild_pagination, "pages"},
                 {glass::accordion::refresh_accordion_items, "refresh items"},
                 {glass::accordion::animate_accordions, "animate items"}})
            systems.push_back(w.register_system(fn, name));
    }
    // One frame: input and layout into the entities, then every system of the bars.
    void frame(double dt = 1.0 / 60.0) {
        w.resource_mut<engine::Time>().delta_seconds = dt;
        ui::sync(w);
        ui::update(tree());
        ui::sync(w);
        for (engine::SystemId id : systems) ASSERT_TRUE(w.run_system(id));
        w.flush();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Entity root(float width = 800, float height = 600) { return w.spawn(ui::UiNode{}, sized(width, height)); }
    Entity spawn(const Scene& s, Entity parent = {}) {
        auto r = engine::spawn_scene(w, s, parent);
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error());
        return r ? *r : Entity{};
    }
    // A click at the middle of the entity's node, through the pointer as a person would.
    void click(Entity e) {
        ui::sync(w);
        ui::update(tree());
        const ui::Node* n = ui::node_of(w, e);
        ASSERT_NE(n, nullptr);
        ui::pointer_move(tree(), n->global_transform.translation);
        ui::pointer_button(tree(), ui::MouseButton::Primary, true);
        ui::pointer_button(tree(), ui::MouseButton::Primary, false);
        ui::sync(w);
        w.flush();
    }
    void key(ui::Key k, ui::Modifiers mods = {}) {
        ui::sync(w);
        ui::key_input(tree(), ui::KeyInput::of(k, mods));
        ui::sync(w);
        w.flush();
    }
    Entity focused() { return ui::focused(w); }
    std::vector<Entity> kids(Entity e) {
        auto s = w.children(e);
        return {s.begin(), s.end()};
    }
    const ui::Node& node(Entity e) {
        const ui::Node* n = ui::node_of(w, e);
        EXPECT_NE(n, nullptr);
        return *n;
    }
    // The text of the entity's first text child (or its own).
    std::string text_in(Entity e) {
        if (const auto* t = w.get<ui::TextBlock>(e)) return t->text;
        for (Entity c : w.children(e))
            if (std::string s = text_in(c); !s.empty()) return s;
        return {};
    }
};

template <class... Ts> std::vector<const engine::TypeInfo*> types() { return {&engine::type_of<Ts>()...}; }

inline std::vector<std::string> names(const std::vector<const engine::TypeInfo*>& list) {
    std::vector<std::string> out;
    for (const auto* t : list) out.emplace_back(t->name);
    return out;
}

// The scene's components in the order it applies them, by name.
inline std::vector<std::string> resolved(World& w, const Scene& s) {
    auto r = engine::resolved_types(w, s);
    EXPECT_TRUE(r.has_value());
    return r ? names(*r) : std::vector<std::string>{};
}

} // namespace bars_test
