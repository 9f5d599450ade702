// Picking, hover, events, focus and the headless widgets, driven by synthetic pointer and keys.
#include <engine/ui/interact.hpp>
#include <engine/ui/layout.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine::ui;

namespace {

Style box(float x, float y, float w, float h) {
    Style s;
    s.position = Position::Absolute;
    s.left = Val::px(x);
    s.top = Val::px(y);
    s.width = Val::px(w);
    s.height = Val::px(h);
    return s;
}

struct Scene : ::testing::Test {
    UiTree t;
    std::vector<std::string> log;
    void SetUp() override { t.add_camera(Camera{.physical_size = {400, 300}, .default_ui = true}); }
    void click(glm::vec2 p) {
        pointer_move(t, p);
        pointer_button(t, MouseButton::Primary, true);
        pointer_button(t, MouseButton::Primary, false);
    }
    void record(NodeId id, EventKind kind, std::string name) {
        t.observe(id, kind,
                  [this, name](UiTree&, Event& e) { log.push_back(name + (e.target == e.current ? "" : "^")); });
    }
    KeyInput key(Key k, bool shift = false) { return KeyInput::of(k, Modifiers{.shift = shift}); }
};

TEST_F(Scene, HoverHoldsWhileThePointerIsOverTheNodeOrADescendant) {
    const NodeId parent = t.spawn(box(0, 0, 200, 200));
    const NodeId child = t.spawn(box(150, 150, 100, 100), parent); // sticks out of its parent
    const NodeId other = t.spawn(box(300, 0, 50, 50));
    update(t);
    pointer_move(t, {10, 10});
    EXPECT_TRUE(t.get(parent).hovered);
    EXPECT_FALSE(t.get(child).hovered);
    pointer_move(t, {240, 240}); // on the child, outside the parent's box
    EXPECT_TRUE(t.get(child).hovered);
    EXPECT_TRUE(t.get(parent).hovered);
    EXPECT_FALSE(t.get(other).hovered);
    pointer_move(t, {320, 10});
    EXPECT_FALSE(t.get(parent).hovered);
    EXPECT_FALSE(t.get(child).hovered);
    EXPECT_TRUE(t.get(other).hovered);
    pointer_leave(t);
    EXPECT_FALSE(t.get(other).hovered);
}

TEST_F(Scene, PickableFlagsBlockPassThroughOrIgnore) {
    const NodeId below = t.spawn(box(0, 0, 100, 100));
    const NodeId glass = t.spawn(box(0, 0, 100, 100));
    update(t);
    EXPECT_EQ(pick(t, {50, 50}), std::vector<NodeId>{glass}); // blocks by default
    t.get(glass).pickable = Pickable::pass_through();
    EXPECT_EQ(pick(t, {50, 50}), (std::vector<NodeId>{glass, below}));
    t.get(glass).pickable = Pickable::ignore();
    EXPECT_EQ(pick(t, {50, 50}), std::vector<NodeId>{below});
    t.get(glass).visibility = Visibility::Hidden; // hidden nodes are never picked
    t.get(glass).pickable = Pickable{};
    update(t);
    EXPECT_EQ(pick(t, {50, 50}), std::vector<NodeId>{below});
}

TEST_F(Scene, PickingFollowsStackingTransformsCornersAndClips) {
    const NodeId low = t.spawn(box(0, 0, 100, 100));
    const NodeId high = t.spawn(box(0, 0, 100, 100));
    t.get(low).z_index = 1; // a root's z-index orders it among the roots
    const NodeId round = t.spawn(box(200, 0, 100, 100));
    t.get(round).style.border_radius = Corners::all(Val::px(50));
    Style clip = box(200, 150, 50, 50);
    clip.overflow = Overflow::clip();
    const NodeId window = t.spawn(clip);
    const NodeId inside = t.spawn(box(0, 0, 200, 50), window);
    update(t);
    EXPECT_EQ(pick(t, {50, 50}), std::vector<NodeId>{low});
    (void)high;
    EXPECT_TRUE(pick(t, {205, 5}).empty()); // the round corner's outside
    EXPECT_EQ(pick(t, {250, 50}), std::vector<NodeId>{round});
    EXPECT_EQ(pick(t, {240, 160}), std::vector<NodeId>{inside});
    EXPECT_TRUE(pick(t, {300, 160}).empty()); // the child's clipped part
    // A post-layout scale grows what is picked, not the layout.
    t.get(round).transform.scale = {1.5f, 1.5f};
    t.get(round).style.border_radius = {};
    update(t);
    EXPECT_EQ(t.get(round).computed.size, glm::vec2(100, 100));
    EXPECT_EQ(pick(t, {320, 50}), std::vector<NodeId>{round});
}

TEST_F(Scene, CamerasArePickedHighestOrderFirst) {
    const CameraId top = t.add_camera(Camera{.order = 5, .physical_size = {100, 100}, .origin = {0, 0}});
    const NodeId under = t.spawn(box(0, 0, 100, 100));
    const NodeId over = t.spawn(box(0, 0, 100, 100));
    t.get(under).global_z_index = 100; // stacking does not matter across cameras
    t.get(over).target_camera = top;
    update(t);
    EXPECT_EQ(pick(t, {10, 10}), std::vector<NodeId>{over});
    t.camera(top).active = false;
    EXPECT_EQ(pick(t, {10, 10}), std::vector<NodeId>{under});
}

TEST_F(Scene, PressReleaseAndClickBubbleWithTheirTargetAndReachGlobalObservers) {
    const NodeId outer = t.spawn(box(0, 0, 200, 200));
    const NodeId inner = t.spawn(box(10, 10, 50, 50), outer);
    for (auto [id, name] : {std::pair{inner, "inner"}, std::pair{outer, "outer"}}) {
        record(id, EventKind::Press, std::string("press ") + name);
        record(id, EventKind::Release, std::string("release ") + name);
        record(id, EventKind::Click, std::string("click ") + name);
    }
    NodeId background_target{0, 99};
    int background = 0;
    t.observe_global(EventKind::Press, [&](UiTree&, Event& e) {
        ++background;
        background_target = e.target;
    });
    update(t);
    click({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"press inner", "press outer^", "release inner", "release outer^",
                                             "click inner", "click outer^"}));
    // An observer stops the bubbling.
    log.clear();
    t.observe(inner, EventKind::Press, [](UiTree&, Event& e) { e.propagate = false; });
    pointer_button(t, MouseButton::Primary, true);
    EXPECT_EQ(log, std::vector<std::string>{"press inner"});
    pointer_button(t, MouseButton::Primary, false);
    // Press and release on different nodes is no click.
    log.clear();
    pointer_move(t, {20, 20});
    pointer_button(t, MouseButton::Secondary, true);
    pointer_move(t, {150, 150});
    pointer_button(t, MouseButton::Secondary, false);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("click"); }), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"press inner", "release outer"})); // the press still stops
    // The empty background: global observers get a press with no target.
    const int before = background;
    click({300, 250});
    EXPECT_EQ(background, before + 1);
    EXPECT_FALSE(background_target.valid());
}

TEST_F(Scene, WheelScrollsTheScrollableNodeUnderThePointer) {
    Style list = box(0, 0, 100, 100);
    list.flex_direction = FlexDirection::Column;
    list.overflow = Overflow::scroll_y();
    const NodeId outer = t.spawn(list);
    Style inner_style;
    inner_style.height = 50_px;
    inner_style.flex_shrink = 0;
    inner_style.flex_direction = FlexDirection::Column;
    inner_style.overflow = Overflow::scroll_y();
    const NodeId inner = t.spawn(inner_style, outer);
    Style row;
    row.height = 40_px;
    row.flex_shrink = 0;
    for (int i = 0; i < 2; ++i) t.spawn(row, inner);
    for (int i = 0; i < 3; ++i) t.spawn(row, outer);
    int scrolled = 0;
    t.observe(outer, EventKind::Scroll, [&](UiTree&, Event&) { ++scrolled; });
    update(t);
    EXPECT_FLOAT_EQ(t.get(outer).computed.content_size.y, 170);
    pointer_move(t, {10, 10}); // over the inner list
    EXPECT_TRUE(pointer_wheel(t, {0, 20}));
    EXPECT_EQ(t.get(inner).scroll, glm::vec2(0, 20));
    EXPECT_TRUE(pointer_wheel(t, {0, 100})); // the inner list is at its end: clamped there
    EXPECT_EQ(t.get(inner).scroll, glm::vec2(0, 30));
    EXPECT_TRUE(pointer_wheel(t, {0, 25})); // nothing more inside: the outer list scrolls
    EXPECT_EQ(t.get(outer).scroll, glm::vec2(0, 25));
    EXPECT_EQ(scrolled, 3); // the inner list's scrolls bubble up too
    update(t);
    EXPECT_FLOAT_EQ(t.get(inner).computed.position.y, -25);
    pointer_move(t, {300, 200});
    EXPECT_FALSE(pointer_wheel(t, {0, 10}));
    // A pass-through overlay above the list lets the wheel reach it.
    const NodeId overlay = t.spawn(box(0, 0, 200, 200));
    t.get(overlay).pickable = Pickable::pass_through();
    update(t);
    pointer_move(t, {10, 90});
    EXPECT_TRUE(pointer_wheel(t, {0, -5}));
    EXPECT_EQ(t.get(outer).scroll, glm::vec2(0, 20));
}

TEST_F(Scene, ButtonIsPressedWhileHeldAndActivatesOnReleaseOverIt) {
    const NodeId button = t.spawn(box(0, 0, 100, 40));
    t.get(button).behaviour = Button{};
    const NodeId label = t.spawn(box(10, 10, 30, 20), button);
    int activated = 0;
    t.observe(button, EventKind::Activate, [&](UiTree&, Event& e) { activated += e.target == button; });
    update(t);
    pointer_move(t, {20, 20}); // on the label
    pointer_button(t, MouseButton::Primary, true);
    EXPECT_TRUE(t.get(button).pressed);
    pointer_move(t, {90, 30}); // still over the button
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_FALSE(t.get(button).pressed);
    EXPECT_EQ(activated, 1);
    // Released outside: no activation.
    pointer_button(t, MouseButton::Primary, true);
    pointer_move(t, {300, 200});
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_FALSE(t.get(button).pressed);
    EXPECT_EQ(activated, 1);
    // Released after the pointer left the window: the mark goes, nothing activates.
    pointer_move(t, {20, 20});
    pointer_button(t, MouseButton::Primary, true);
    pointer_leave(t);
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_FALSE(t.get(button).pressed);
    EXPECT_EQ(activated, 1);
    // Disabled: never pressed or activated.
    t.get(button).disabled = true;
    click({20, 20});
    EXPECT_EQ(activated, 1);
    (void)label;
}

TEST_F(Scene, CheckboxAndRadioGroup) {
    const NodeId check = t.spawn(box(0, 0, 20, 20));
    t.get(check).behaviour = Checkbox{};
    std::vector<bool> changes;
    t.observe(check, EventKind::ValueChange, [&](UiTree&, Event& e) { changes.push_back(e.checked); });
    const NodeId group = t.spawn(box(0, 50, 300, 20));
    t.get(group).behaviour = RadioGroup{};
    std::vector<NodeId> radios;
    for (int i = 0; i < 3; ++i) {
        radios.push_back(t.spawn(box(100.0f * i, 0, 20, 20), group));
        t.get(radios.back()).behaviour = RadioButton{};
    }
    t.get(radios[0]).checked = true;
    t.get(radios[2]).disabled = true;
    std::vector<NodeId> chosen;
    t.observe(group, EventKind::ValueChange, [&](UiTree&, Event& e) { chosen.push_back(e.chosen); });
    update(t);
    click({5, 5});
    click({5, 5});
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(t.get(check).checked);
    t.get(check).disabled = true;
    click({5, 5});
    EXPECT_FALSE(t.get(check).checked);

    auto checked = [&] {
        std::vector<bool> out;
        for (NodeId r : radios) out.push_back(t.get(r).checked);
        return out;
    };
    click({105, 55});
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    click({105, 55}); // already checked: no change asked
    click({205, 55}); // disabled: refused
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(chosen, std::vector<NodeId>{radios[1]});
}

TEST_F(Scene, SliderSnapsDragsStepsAndTakesKeys) {
    const NodeId slider = t.spawn(box(0, 0, 228, 20));
    t.get(slider).behaviour = Slider{.value = 0, .start = 0, .end = 100, .step = 5, .track_click = TrackClick::Snap};
    t.get(slider).tab_index = 0;
    Style knob_lane = box(14, 0, 200, 20);
    const NodeId lane = t.spawn(knob_lane, slider);
    t.get(lane).pickable = Pickable::ignore();
    Style knob = box(0, 0, 28, 20);
    knob.margin.left = Val::px(-14);
    const NodeId thumb = t.spawn(knob, lane);
    t.get(thumb).slider_thumb = true;
    std::vector<float> values;
    t.observe(slider, EventKind::ValueChange, [&](UiTree&, Event& e) { values.push_back(e.value); });
    auto value = [&] { return std::get<Slider>(t.get(slider).behaviour).value; };
    auto dragging = [&] { return std::get<Slider>(t.get(slider).behaviour).dragging; };
    update(t);
    // The thumb's centre travels from 14 to 214: the track's middle is 50.
    pointer_move(t, {114, 10});
    pointer_button(t, MouseButton::Primary, true);
    EXPECT_FLOAT_EQ(value(), 50);
    EXPECT_TRUE(dragging());
    EXPECT_EQ(t.focus.node, slider);
    pointer_move(t, {161, 10}); // 73.5 → rounded to the step
    EXPECT_FLOAT_EQ(value(), 75);
    pointer_move(t, {400, 10}); // clamped to the end
    EXPECT_FLOAT_EQ(value(), 100);
    pointer_button(t, MouseButton::Primary, false);
    EXPECT_FALSE(dragging());
    pointer_move(t, {14, 10});
    EXPECT_FLOAT_EQ(value(), 100); // no drag after release
    EXPECT_EQ(values, (std::vector<float>{50, 75, 100}));
    EXPECT_TRUE(key_input(t, key(Key::Left)));
    EXPECT_FLOAT_EQ(value(), 95);
    key_input(t, key(Key::Home));
    EXPECT_FLOAT_EQ(value(), 0);

    // Drag mode: pressing the track leaves the value, the thumb follows the pointer's motion.
    std::get<Slider>(t.get(slider).behaviour).track_click = TrackClick::Drag;
    update(t);
    pointer_move(t, {114, 10});
    pointer_button(t, MouseButton::Primary, true);
    EXPECT_FLOAT_EQ(value(), 0);
    pointer_move(t, {134, 10}); // 20 px = 10
    EXPECT_FLOAT_EQ(value(), 10);
    pointer_button(t, MouseButton::Primary, false);
    // Step mode: one step towards the press.
    std::get<Slider>(t.get(slider).behaviour).track_click = TrackClick::Step;
    update(t);
    click({200, 10});
    EXPECT_FLOAT_EQ(value(), 15);
    EXPECT_FALSE(dragging());

    // A vertical slider without a thumb and steps: the bottom is the start.
    const NodeId tall = t.spawn(box(300, 0, 20, 200));
    t.get(tall).behaviour =
        Slider{.value = 0, .start = 0, .end = 1, .step = 0, .track_click = TrackClick::Snap, .vertical = true};
    update(t);
    click({310, 50});
    EXPECT_FLOAT_EQ(std::get<Slider>(t.get(tall).behaviour).value, 0.75f);
    // Disabled: no value is taken.
    t.get(tall).disabled = true;
    click({310, 150});
    EXPECT_FLOAT_EQ(std::get<Slider>(t.get(tall).behaviour).value, 0.75f);
}

TEST_F(Scene, FocusFollowsPressesAndTabOrderWithGroups) {
    // Group 1 comes after group 0 whatever the tree order; within a group, tab index then tree order.
    const NodeId second = t.spawn(box(0, 0, 100, 100));
    t.get(second).tab_group = TabGroup{1};
    const NodeId first = t.spawn(box(200, 0, 100, 100));
    t.get(first).tab_group = TabGroup{0};
    const NodeId b1 = t.spawn(box(0, 0, 10, 10), second);
    const NodeId a2 = t.spawn(box(0, 0, 10, 10), first);
    const NodeId a1 = t.spawn(box(20, 0, 10, 10), first);
    const NodeId a3 = t.spawn(box(40, 0, 10, 10), first);
    const NodeId pointer_only = t.spawn(box(60, 0, 10, 10), first);
    const NodeId hidden = t.spawn(box(80, 0, 10, 10), first);
    t.get(a2).tab_index = 1;
    t.get(a1).tab_index = 0;
    t.get(a3).tab_index = 1;
    t.get(b1).tab_index = 0;
    t.get(pointer_only).tab_index = -1;
    t.get(hidden).tab_index = 0;
    t.get(hidden).style.display = Display::None;
    update(t);
    EXPECT_EQ(tab_order(t), (std::vector<NodeId>{a1, a2, a3, b1}));
    EXPECT_TRUE(key_input(t, key(Key::Tab)));
    EXPECT_EQ(t.focus.node, a1);
    EXPECT_EQ(t.focus.cause, FocusCause::Keyboard);
    EXPECT_TRUE(t.focus.visible);
    key_input(t, key(Key::Tab));
    key_input(t, key(Key::Tab));
    key_input(t, key(Key::Tab));
    EXPECT_EQ(t.focus.node, b1);
    key_input(t, key(Key::Tab)); // wraps
    EXPECT_EQ(t.focus.node, a1);
    key_input(t, key(Key::Tab, true));
    EXPECT_EQ(t.focus.node, b1);

    // A press focuses the nearest focusable node, also one with a negative index; focus-visible off.
    click({265, 5});
    EXPECT_EQ(t.focus.node, pointer_only);
    EXPECT_EQ(t.focus.cause, FocusCause::Pointer);
    EXPECT_FALSE(t.focus.visible);
    click({390, 290}); // the background takes the focus away
    EXPECT_FALSE(t.focus.node.valid());

    // A modal group keeps Tab inside while it holds the focus.
    t.get(second).tab_group->modal = true;
    const NodeId b2 = t.spawn(box(20, 0, 10, 10), second);
    t.get(b2).tab_index = 0;
    set_focus(t, b1, FocusCause::Programmatic);
    EXPECT_FALSE(t.focus.visible);
    key_input(t, key(Key::Tab));
    EXPECT_EQ(t.focus.node, b2);
    key_input(t, key(Key::Tab));
    EXPECT_EQ(t.focus.node, b1);
    // With nothing focused, Tab and Shift+Tab enter the modal group, never what it covers.
    clear_focus(t);
    key_input(t, key(Key::Tab));
    EXPECT_EQ(t.focus.node, b1);
    clear_focus(t);
    key_input(t, key(Key::Tab, true));
    EXPECT_EQ(t.focus.node, b2);
    // Despawning the focused node clears the focus.
    t.despawn(second);
    EXPECT_FALSE(t.focus.node.valid());
}

TEST_F(Scene, EnterAndSpaceActivateTheFocusedNodeOtherKeysReachKeyObservers) {
    const NodeId button = t.spawn(box(0, 0, 50, 50));
    t.get(button).behaviour = Checkbox{};
    t.get(button).tab_index = 0;
    const NodeId field = t.spawn(box(100, 0, 100, 30));
    t.get(field).editable = EditableText{};
    t.get(field).tab_index = 0;
    std::vector<std::string> keys;
    t.observe_global(EventKind::Key, [&](UiTree&, Event& e) {
        keys.push_back(std::to_string(static_cast<int>(e.key.key)) + (e.target == field ? " field" : " none"));
    });
    int activations = 0;
    t.observe_global(EventKind::Activate, [&](UiTree&, Event&) { ++activations; });
    update(t);
    set_focus(t, button, FocusCause::Keyboard);
    EXPECT_TRUE(key_input(t, key(Key::Space)));
    EXPECT_TRUE(t.get(button).checked);
    EXPECT_TRUE(key_input(t, key(Key::Enter)));
    EXPECT_FALSE(t.get(button).checked);
    EXPECT_EQ(activations, 2);

    // In a text field Space is typing, and Return and Shift+Return are left to the program.
    set_focus(t, field, FocusCause::Pointer);
    EXPECT_TRUE(key_input(t, key(Key::Space)));
    text_input(t, "hi there");
    EXPECT_FALSE(key_input(t, key(Key::Enter)));
    EXPECT_FALSE(key_input(t, key(Key::Enter, true)));
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(t.get(field).editable->text, "hi there");
    clear_focus(t);
    EXPECT_FALSE(key_input(t, key(Key::Escape)));
    const std::string enter = std::to_string(static_cast<int>(Key::Enter));
    const std::string escape = std::to_string(static_cast<int>(Key::Escape));
    EXPECT_EQ(keys, (std::vector<std::string>{enter + " field", enter + " field", escape + " none"}));
}

} // namespace

namespace {

TEST_F(Scene, ObserversMayDespawnWhatTheEventIsAbout) {
    // A dialog closed by its own button, and a node removed by its own press.
    const NodeId dialog = t.spawn(box(0, 0, 200, 100));
    const NodeId close = t.spawn(box(10, 10, 40, 20), dialog);
    t.get(close).behaviour = Button{};
    t.get(close).tab_index = 0;
    t.observe(close, EventKind::Activate, [&](UiTree& tree, Event&) { tree.despawn(dialog); });
    const NodeId fleeting = t.spawn(box(300, 0, 50, 50));
    t.observe(fleeting, EventKind::Press, [](UiTree& tree, Event& e) { tree.despawn(e.target); });
    int globals = 0;
    t.observe_global(EventKind::Release, [&](UiTree&, Event&) { ++globals; });
    update(t);
    click({20, 20});
    EXPECT_FALSE(t.alive(dialog));
    EXPECT_FALSE(t.alive(close));
    EXPECT_FALSE(t.focus.node.valid());
    click({310, 10});
    EXPECT_FALSE(t.alive(fleeting));
    EXPECT_EQ(globals, 3); // global observers see every step of the bubbling: close, dialog, background
    update(t);
    EXPECT_TRUE(pick(t, {20, 20}).empty());
    // Keys after the focused node went away reach the global observers only.
    EXPECT_FALSE(key_input(t, KeyInput::of(Key::Enter)));
}

} // namespace
