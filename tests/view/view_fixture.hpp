#pragma once
// The views in a headless App: the UI plugin without a window at 1180 × 780, the shell, the keys
// and the views' plugins, as the program adds them. Window messages sent by hand reach picking,
// focus and typing; the organization of the shell's tests gives the ledger something to show.
#include "shell_fixture.hpp"

#include "platform/desktop/native.hpp"
#include "town/clear.hpp"
#include "view/components.hpp"
#include "view/view_plugin.hpp"

#include <engine/render_plugin/window_plugin.hpp>
#include <engine/ui/entities.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

namespace view_test {

using namespace shell_test;
namespace view = velmor_client::view;
namespace town = velmor_client::town;
using engine::Entity;
using view::Part;
using view::Region;

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmor-views-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "settings");
        setenv("VELMOR_HOME", (root / "settings").c_str(), 1);
        setenv("HOME", root.c_str(), 1);
        setenv("VELMOR_TOKEN_STORE", "file", 1);
        setenv("VELMOR_UPDATES", "off", 1);
        velmor_client::theme::DARK = 0;

        engine::UiSettings ui;
        ui.headless_width = 1180;
        ui.headless_height = 780;
        app.add_plugin(engine::UiPlugin{ui});
        app.add_plugin(engine::TabNavigationPlugin{});
        app.add_plugin(view::ViewPlugin{});
        app.add_plugin(velmor_client::keys::KeysPlugin{});
        app.insert_resource(velmor_client::theme::ThemeChoice{});
        app.insert_resource(velmor_client::platform::desktop::Insets{});
        app.insert_resource(town::Clear{});
        app.insert_resource(engine::PrimaryWindow{nullptr, {1180, 780}, 1});
        app::AppState s = app::make_state(root / "settings" / "sign-in.json");
        s.open_url = [this](const std::string& address) { opened.push_back(address); };
        app.insert_resource(std::move(s));
        app.insert_resource(app::Presses{});
        app.add_plugin(app::ShellPlugin{});
    }
    void TearDown() override {
        end_worker(state().link);
        end_worker(state().sign_in);
        fs::remove_all(root);
    }

    engine::World& world() { return app.world(); }
    app::AppState& state() { return world().resource_mut<app::AppState>(); }
    void frames(int n = 1) {
        auto r = engine::run_headless(app, n, 1.0 / 60.0);
        ASSERT_TRUE(r) << r.error();
    }
    void send(std::vector<engine::WindowEvent> events) {
        for (auto& e : events) world().send(std::move(e));
    }
    // The window's size in physical pixels and its scale, as a resize reports it.
    void resize(int width, int height, float scale = 1) {
        auto& window = world().resource_mut<engine::PrimaryWindow>();
        window.size = {width, height};
        window.scale_factor = scale;
        send({engine::Resized{width, height, scale}});
    }

    Entity region(Region::Kind kind) {
        Entity found;
        world().query<const Region>().each([&](Entity e, const Region& r) {
            if (!found && r.kind == kind) found = e;
        });
        return found;
    }
    Entity part(Part::Kind kind) {
        Entity found;
        world().query<const Part>().each([&](Entity e, const Part& p) {
            if (!found && p.kind == kind) found = e;
        });
        return found;
    }
    std::vector<Entity> children(Entity e) {
        const auto span = world().children(e);
        return {span.begin(), span.end()};
    }
    const engine::ui::Node& node(Entity e) { return *engine::ui::node_of(world(), e); }
    // The box of a node in logical pixels: left, top, width, height.
    std::array<float, 4> box(Entity e) { return box_of(e); }
    std::array<float, 4> box_of(Entity e) {
        const auto& n = node(e);
        const float inv = n.computed.inverse_scale_factor;
        const glm::vec2 centre = n.global_transform.translation;
        return {(centre.x - n.computed.size.x / 2) * inv, (centre.y - n.computed.size.y / 2) * inv,
                n.computed.size.x * inv, n.computed.size.y * inv};
    }
    // A press and release of the primary button at the centre of the entity's node.
    void click(Entity e) {
        const glm::vec2 at = node(e).global_transform.translation;
        send({engine::PointerMoved{at.x, at.y},
              engine::PointerButtonInput{engine::PointerButton::left, true, at.x, at.y},
              engine::PointerButtonInput{engine::PointerButton::left, false, at.x, at.y}});
        frames();
    }
    void key(std::string logical, engine::Modifiers mods = {}, std::string text = {}) {
        engine::KeyInput k;
        k.pressed = true;
        k.logical = std::move(logical);
        k.text = std::move(text);
        k.modifiers = mods;
        send({k});
        frames();
    }
    void type(std::string text) {
        send({engine::TextInput{std::move(text)}});
        frames();
    }

    // Every entity under `root` (itself included) with T.
    // In tree order: each node before its children, children in order.
    template <class T> std::vector<Entity> under(Entity top) {
        std::vector<Entity> out;
        walk(top, [&](Entity e) {
            if (world().has<T>(e)) out.push_back(e);
        });
        return out;
    }
    template <class F> void walk(Entity e, const F& visit) {
        visit(e);
        for (Entity c : children(e)) walk(c, visit);
    }
    // The texts of every text node under `top`, in tree order.
    std::vector<std::string> texts(Entity top) {
        std::vector<std::string> out;
        for (Entity e : under<engine::ui::TextBlock>(top))
            if (!world().has<engine::ui::EditableText>(e)) out.push_back(world().get<engine::ui::TextBlock>(e)->text);
        return out;
    }
    Entity field(app::Field::Kind kind) {
        Entity found;
        world().query<const app::Field, const engine::ui::EditableText>().each(
            [&](Entity e, const app::Field& f, const engine::ui::EditableText&) {
                if (!found && f.kind == kind) found = e;
            });
        return found;
    }

    // Signed in to the shell's organization, with nothing open and no dialog.
    LinkEnd signed_in() {
        auto [cs, cr] = engine::make_channel<link::Command>();
        auto [us, ur] = engine::make_channel<link::Update>();
        state().link.emplace(link::Link{std::move(cs), std::move(ur)});
        LinkEnd end{std::move(cr), std::move(us)};
        end.updates.send(link::Update{link::Update::Snapshot{organization()}});
        state().dialog.reset();
        frames();
        drain(end.commands);
        return end;
    }

    engine::App app;
    fs::path root;
    std::vector<std::string> opened;
};

} // namespace view_test
