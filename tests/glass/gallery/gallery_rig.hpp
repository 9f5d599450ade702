#pragma once
// The gallery in a headless app as the program builds it for `--show glass`: the UI layer, tab
// navigation, the glass kit and the gallery with its part, a window of 1180 × 780 logical px.
#include "glass/gallery/gallery.hpp"
#include "glass/glass_plugin.hpp"
#include "theme/dark.hpp"

#include <engine/app/app.hpp>
#include <engine/ecs.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gallery_test {

namespace gallery = velmor_client::glass::gallery;
namespace ui = engine::ui;
using engine::Entity;
using engine::World;

struct Rig {
    engine::App app;

    explicit Rig(std::optional<std::string> part, std::uint8_t dark = 0, bool pinned = true) {
        engine::UiSettings settings;
        settings.headless_width = 1180;
        settings.headless_height = 780;
        app.add_plugin(engine::UiPlugin{settings});
        app.add_plugin(engine::TabNavigationPlugin{});
        app.add_plugin(velmor_client::glass::GlassPlugin{});
        gallery::add_gallery_plugin(app, std::move(part));
        velmor_client::theme::ThemeChoice choice;
        velmor_client::theme::choose(choice, dark, pinned);
        app.insert_resource(choice);
        // Start-up alone: the sections are built and nothing is lifted yet.
        EXPECT_TRUE(app.startup());
    }
    // DARK is process-wide: the next test starts light.
    ~Rig() { velmor_client::theme::DARK.store(0); }
    World& world() { return app.world(); }
    void frame() { ASSERT_TRUE(app.update_by(1.0 / 60.0)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Entity root() { return world().resource<gallery::Root>().entity; }
    std::vector<Entity> children(Entity e) {
        const auto list = world().children(e);
        return {list.begin(), list.end()};
    }
    std::vector<Entity> sections() { return children(root()); }
    const ui::Style& style(Entity e) { return *world().get<ui::Style>(e); }
    const ui::Node& node(Entity e) { return *ui::node_of(world(), e); }
    // The laid-out box in logical px: left, top, width, height.
    std::array<float, 4> box(Entity e) {
        const ui::Node& n = node(e);
        const float s = n.computed.inverse_scale_factor;
        const glm::vec2 size = n.computed.size * s;
        const glm::vec2 centre = n.global_transform.translation * s;
        return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    }
    // The texts under `e`, depth first, in tree order.
    std::vector<std::string> texts(Entity e) {
        std::vector<std::string> out;
        collect(e, out);
        return out;
    }

private:
    void collect(Entity e, std::vector<std::string>& out) {
        if (const auto* t = world().get<ui::TextBlock>(e)) out.push_back(t->text);
        for (Entity c : children(e)) collect(c, out);
    }
};

} // namespace gallery_test
