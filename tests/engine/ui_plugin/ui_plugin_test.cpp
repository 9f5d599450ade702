// The UI inside an App without a window: window messages sent by hand reach picking, activation,
// focus, editing and layout through the plugin's systems.
#include <engine/ui/entities.hpp>
#include <engine/ui/interact.hpp>
#include <engine/ui_plugin/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using ui::NodeId;
using ui::Val;

ui::Style box(float x, float y, float w, float h) {
    ui::Style s;
    s.position = ui::Position::Absolute;
    s.left = Val::px(x);
    s.top = Val::px(y);
    s.width = Val::px(w);
    s.height = Val::px(h);
    return s;
}

KeyInput key(std::string logical, bool shift = false, std::string text = {}) {
    KeyInput k;
    k.pressed = true;
    k.logical = std::move(logical);
    k.text = std::move(text);
    k.modifiers.shift = shift;
    return k;
}

class UiApp : public ::testing::Test {
protected:
    void SetUp() override {
        app.add_plugin(UiPlugin{});
        app.insert_resource(TakenKeys{});
        step(); // a first layout, as a window's first frame has before any input
    }
    ui::UiTree& tree() { return app.world().resource_mut<ui::UiTree>(); }
    void send(std::vector<WindowEvent> events) {
        for (auto& e : events) app.world().send(std::move(e));
    }
    void step() {
        auto r = run_headless(app, 1);
        ASSERT_TRUE(r) << r.error();
    }
    void click(float x, float y) {
        send({PointerButtonInput{PointerButton::left, true, x, y},
              PointerButtonInput{PointerButton::left, false, x, y}});
        step();
    }
    App app;
};

TEST_F(UiApp, AClickActivatesTheNodeUnderThePointerAndBubblesToTheGlobalObserver) {
    const NodeId panel = tree().spawn(box(10, 10, 200, 100));
    const NodeId button = tree().spawn(box(20, 20, 50, 30), panel);
    std::vector<std::pair<NodeId, NodeId>> seen; // target, current
    tree().observe_global(ui::EventKind::Activate,
                          [&](ui::UiTree&, ui::Event& e) { seen.emplace_back(e.target, e.current); });
    step();

    click(40, 40); // inside the button: at the button, then its parent
    EXPECT_EQ(seen, (std::vector<std::pair<NodeId, NodeId>>{{button, button}, {button, panel}}));
    seen.clear();
    click(300, 300); // the empty background activates nothing
    EXPECT_TRUE(seen.empty());
    // A press on one node and the release on another is no click.
    send({PointerButtonInput{PointerButton::left, true, 40, 40}, PointerMoved{150, 80},
          PointerButtonInput{PointerButton::left, false, 150, 80}});
    step();
    EXPECT_TRUE(seen.empty());
}

TEST_F(UiApp, EntitiesTakeInputThroughThePluginsSystems) {
    World& w = app.world();
    const Entity panel = w.spawn(ui::UiNode{}, box(10, 10, 200, 100));
    const Entity button = w.spawn(ui::UiNode{}, box(20, 20, 50, 30), ui::Button{}, ui::HoverFlag{});
    w.set_parent(button, panel);
    int activations = 0;
    w.observe<ui::Activate>(button, [&](World&, On<ui::Activate>&) { ++activations; });
    // What the program's Update systems see while the button is held.
    std::vector<std::pair<bool, bool>> held; // pressed, hovered
    app.add_systems(Schedule::Update, system("watch", [&](World& world) {
                        held.emplace_back(world.has<ui::Pressed>(button), world.get<ui::HoverFlag>(button)->hovered);
                    }));
    step();
    send({PointerMoved{40, 40}, PointerButtonInput{PointerButton::left, true, 40, 40}});
    step();
    send({PointerButtonInput{PointerButton::left, false, 40, 40}});
    step();
    EXPECT_EQ(held, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, true}}));
    EXPECT_EQ(activations, 1);

    // A style written in Update is laid out in the same frame.
    app.add_systems(Schedule::Update, system("grow", [&](World& world) { world.set(button, box(20, 20, 80, 30)); }));
    step();
    EXPECT_EQ(ui::node_of(w, button)->computed.size, glm::vec2(80, 30));
}

TEST_F(UiApp, TabMovesTheFocusOnlyWithTheTabNavigationPlugin) {
    std::vector<NodeId> stops;
    for (float x : {10.0f, 100.0f}) {
        stops.push_back(tree().spawn(box(x, 10, 50, 30)));
        tree().get(stops.back()).tab_index = 0;
    }
    std::vector<ui::Key> unconsumed;
    tree().observe_global(ui::EventKind::Key, [&](ui::UiTree&, ui::Event& e) { unconsumed.push_back(e.key.key); });
    step();

    // Without the plugin Tab is the program's: nothing focuses, the Key observers see it.
    send({key("Tab")});
    step();
    EXPECT_FALSE(tree().focus.node);
    EXPECT_EQ(unconsumed, std::vector<ui::Key>{ui::Key::Tab});
    unconsumed.clear();

    app.add_plugin(TabNavigationPlugin{});
    struct Case {
        bool shift;
        NodeId focused;
    };
    const Case cases[] = {{false, stops[0]}, {false, stops[1]}, {true, stops[0]}, {true, stops[1]} /* wraps */};
    for (const Case& c : cases) {
        send({key("Tab", c.shift)});
        step();
        EXPECT_EQ(tree().focus.node, c.focused) << "shift " << c.shift;
        EXPECT_TRUE(tree().focus.visible);
    }
    EXPECT_TRUE(unconsumed.empty());
}

TEST_F(UiApp, TypingEditsTheFocusedTextAndTabBetweenCharactersMovesOnInOrder) {
    app.add_plugin(TabNavigationPlugin{});
    std::vector<NodeId> fields;
    for (float y : {10.0f, 60.0f}) {
        fields.push_back(tree().spawn(box(10, y, 200, 40)));
        ui::Node& n = tree().get(fields.back());
        n.text = ui::TextBlock{};
        n.editable = ui::EditableText{};
        n.tab_index = 0;
    }
    step();

    click(50, 30); // a press focuses the field
    ASSERT_EQ(tree().focus.node, fields[0]);
    // As the window reports typing: each key with its text, then the text itself.
    send({key("h", false, "h"), TextInput{"h"}, key("i", false, "i"), TextInput{"i"}, key("Backspace"),
          key("é", false, "é"), TextInput{"é"}, key("Tab"), key("x", false, "x"), TextInput{"x"}});
    step();
    EXPECT_EQ(tree().get(fields[0]).editable->text, "hé");
    EXPECT_EQ(tree().get(fields[1]).editable->text, "x");
    EXPECT_EQ(tree().focus.node, fields[1]);

    // A composition shows at the caret until it is committed.
    send({ImeEditing{"ka", 2, 2}});
    step();
    EXPECT_EQ(tree().get(fields[1]).editable->display(), "xka");
    send({ImeEditing{"", 0, 0}, TextInput{"か"}});
    step();
    EXPECT_EQ(tree().get(fields[1]).editable->text, "xか");
}

TEST_F(UiApp, KeysTheProgramTookAndCommandKeysTypeNothing) {
    const NodeId field = tree().spawn(box(10, 10, 200, 40));
    tree().get(field).text = ui::TextBlock{};
    tree().get(field).editable = ui::EditableText{};
    ui::set_focus(tree(), field, ui::FocusCause::Pointer);
    KeyInput ctrl_1 = key("1", false, "1"), ctrl_alt_e = key("e", false, "€"), question = key("/", true, "?");
    ctrl_1.modifiers.ctrl = true;
    ctrl_alt_e.modifiers.ctrl = ctrl_alt_e.modifiers.alt = true;
    const struct {
        const char* name;
        std::vector<WindowEvent> events;
        std::vector<KeyInput> taken;
        std::string typed;
    } cases[] = {
        {"a taken key's text", {question, TextInput{"?"}}, {question}, ""},
        {"the same key, not taken", {question, TextInput{"?"}}, {}, "?"},
        {"a Ctrl key, taken or not", {ctrl_1, TextInput{"1"}}, {}, ""},
        {"Ctrl with Alt is a character", {ctrl_alt_e, TextInput{"€"}}, {}, "€"},
        {"only the taken press of two alike",
         {question, TextInput{"?"}, question, TextInput{"?"}},
         {question},
         "?"},
        {"text that is not the key's own stays", {question, TextInput{"a"}}, {question}, "a"},
    };
    for (const auto& c : cases) {
        tree().get(field).editable = ui::EditableText{};
        app.world().resource_mut<TakenKeys>().keys = c.taken;
        send(c.events);
        step();
        EXPECT_EQ(tree().get(field).editable->text, c.typed) << c.name;
        EXPECT_TRUE(app.world().resource<TakenKeys>().keys.empty()) << c.name;
    }
}

TEST_F(UiApp, LayoutFollowsTheWindowsSizeAndScale) {
    ui::Style half;
    half.width = Val::percent(50);
    half.height = Val::px(100);
    const NodeId node = tree().spawn(half);
    step();
    // No window: the settings' size until the window says otherwise.
    EXPECT_EQ(tree().get(node).computed.size, glm::vec2(640, 100));

    send({Resized{800, 600, 2}});
    step();
    EXPECT_EQ(tree().get(node).computed.size, glm::vec2(400, 200));
    EXPECT_EQ(tree().get(node).computed.inverse_scale_factor, 0.5f);
    // The pointer picks at the new layout: physical pixels, so 300 lies inside the 400 wide node.
    std::vector<NodeId> pressed;
    tree().observe_global(ui::EventKind::Press, [&](ui::UiTree&, ui::Event& e) { pressed.push_back(e.target); });
    send({PointerButtonInput{PointerButton::left, true, 300, 150}});
    step();
    EXPECT_EQ(pressed, std::vector<NodeId>{node});
}

TEST_F(UiApp, UiCamerasAreEntitiesSizedFromTheirTargetsAndPickedByOrder) {
    World& w = app.world();
    const Entity main = w.resource<DefaultUiCamera>().entity;
    ASSERT_TRUE(w.has<Camera>(main));
    EXPECT_EQ(w.get<Layers>(main)->bits, 0u) << "a UI camera draws no meshes";
    Camera lift;
    lift.order = 2;
    const Entity over = w.spawn(UiCamera{}, lift);
    Camera inset;
    inset.order = 1;
    inset.viewport = Viewport{100, 50, 300, 200};
    const Entity corner = w.spawn(UiCamera{}, inset);
    Camera offscreen;
    offscreen.target = CameraTarget::to_image(w.init_resource<Assets<Picture>>().add(Picture{64, 32, {}}));
    const Entity mirror = w.spawn(UiCamera{}, offscreen);
    send({Resized{800, 600, 2}});
    step();

    struct Case {
        Entity entity;
        int order;
        glm::vec2 origin, size;
        float scale;
        bool on_window, default_ui;
    };
    const Case cases[] = {
        {main, 0, {0, 0}, {800, 600}, 2, true, true},
        {over, 2, {0, 0}, {800, 600}, 2, true, false},      // every window camera follows the window
        {corner, 1, {100, 50}, {300, 200}, 2, true, false}, // its viewport
        {mirror, 0, {0, 0}, {64, 32}, 1, false, false},     // its image
    };
    for (const Case& c : cases) {
        const auto id = tree().camera_of(c.entity.bits());
        ASSERT_TRUE(id) << c.order;
        const ui::Camera& camera = tree().camera(*id);
        EXPECT_EQ(camera.order, c.order);
        EXPECT_EQ(camera.origin, c.origin) << c.order;
        EXPECT_EQ(camera.physical_size, c.size) << c.order;
        EXPECT_EQ(camera.scale_factor, c.scale) << c.order;
        EXPECT_EQ(camera.on_window, c.on_window) << c.order;
        EXPECT_EQ(camera.default_ui, c.default_ui) << c.order;
        EXPECT_TRUE(camera.active);
    }

    // Roots on each camera, all under the pointer: the highest order is picked first, and a root
    // naming no camera lies on the default one. Roots name their camera by entity.
    auto root = [&](std::optional<Entity> camera) {
        const Entity e = w.spawn(ui::UiNode{}, box(0, 0, 200, 200), ui::Pickable::pass_through());
        if (camera) w.insert(e, ui::TargetCamera{*camera});
        return e;
    };
    const Entity low_e = root(std::nullopt), high_e = root(over), framed_e = root(corner), unseen_e = root(mirror);
    step();
    const NodeId low = ui::node_id(w, low_e), high = ui::node_id(w, high_e), framed = ui::node_id(w, framed_e);
    EXPECT_EQ(tree().get(low).camera, tree().default_camera());
    EXPECT_EQ(tree().get(high).camera, tree().camera_of(over.bits()));
    EXPECT_EQ(ui::node_of(w, unseen_e)->camera, tree().camera_of(mirror.bits()));
    EXPECT_EQ(tree().get(framed).computed.position, glm::vec2(100, 50)); // placed in its camera's view
    EXPECT_EQ(ui::pick(tree(), {150, 120}), (std::vector<NodeId>{high, framed, low}))
        << "an image's camera is not under the window's pointer";

    // Turned off, or gone: its nodes are neither picked nor drawn, and the next camera takes its place.
    w.get_mut<Camera>(over)->active = false;
    step();
    EXPECT_EQ(ui::pick(tree(), {150, 120}), (std::vector<NodeId>{framed, low}));
    const ui::CameraId freed = *tree().camera_of(corner.bits());
    w.despawn(corner);
    step();
    EXPECT_FALSE(tree().camera_of(corner.bits()));
    EXPECT_FALSE(tree().camera(freed).active);
    EXPECT_EQ(ui::pick(tree(), {150, 120}), (std::vector<NodeId>{low}));
    // The freed camera serves the next one; the root that named the gone camera stays unshown.
    Camera above;
    above.order = 1;
    const Entity next = w.spawn(UiCamera{}, above);
    step();
    EXPECT_EQ(tree().camera_of(next.bits()), freed);
    EXPECT_EQ(ui::pick(tree(), {150, 120}), (std::vector<NodeId>{low}));
    EXPECT_EQ(tree().get(framed).computed.size, glm::vec2(0));
    // Named afresh, it is shown on the new camera.
    w.insert(framed_e, ui::TargetCamera{next});
    step();
    EXPECT_EQ(tree().get(framed).camera, freed);
    EXPECT_EQ(ui::pick(tree(), {150, 120}), (std::vector<NodeId>{framed, low}));
}

} // namespace
} // namespace engine
