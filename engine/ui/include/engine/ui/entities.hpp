#pragma once
// UI nodes as entities. An entity with a `UiNode` has a node in the world's UiTree resource; the
// entity's components are what programs read and write, the tree is where layout, picking,
// painting and editing happen. Which side owns what:
//   - the entity's hierarchy (ChildOf / Children) is the nodes' hierarchy;
//   - the look and layout components below are the entity's: the bridge copies them into the
//     node (inserts and removals at once, in-place writes at the next sync);
//   - EditableText, the widgets' Slider, ScrollPosition and the Checked and Pressed markers are
//     written by input too: the bridge copies the tree's changes back (an entity's own write made
//     since the last sync wins over the tree's);
//   - what the layout computes stays in the tree, read through the entity in O(1) (`node_of`).
// UI events reach ECS observers on the entity and bubble up its parents.
#include <engine/ecs/world.hpp>
#include <engine/ui/tree.hpp>

#include <vector>

namespace engine::ui {

// The UI node of an entity. Spawn with a default one: the bridge makes the node and fills `id`.
struct UiNode {
    NodeId id{};
    friend bool operator==(const UiNode&, const UiNode&) = default;
};

// Components copied into the node. Style, TextBlock, EditableText, NodeTransform, Visibility,
// Pickable, TabGroup, CursorStyle and the widgets (Button, Checkbox, RadioGroup, RadioButton,
// Slider, SliderThumb) are used as they are; these wrap the node's plain fields.
struct ZIndex {
    int value = 0;
    friend bool operator==(const ZIndex&, const ZIndex&) = default;
};
struct GlobalZIndex {
    int value = 0;
    friend bool operator==(const GlobalZIndex&, const GlobalZIndex&) = default;
};
struct BackgroundColor {
    Color color{};
    friend bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};
struct BorderColor {
    Color color{};
    friend bool operator==(const BorderColor&, const BorderColor&) = default;
};
struct BoxShadows {
    std::vector<BoxShadow> list;
    friend bool operator==(const BoxShadows&, const BoxShadows&) = default;
};
struct UiImage {
    ImageRef image{};
    friend bool operator==(const UiImage&, const UiImage&) = default;
};
struct TabIndex {
    int value = 0; // negative: focusable by pointer only
    friend bool operator==(const TabIndex&, const TabIndex&) = default;
};
// On a root: the UI camera that draws it, named by its render camera entity (one with Camera and
// UiCamera). Without it the default UI camera draws the root; with a camera that is gone, nothing.
struct TargetCamera {
    Entity camera{};
    friend bool operator==(const TargetCamera&, const TargetCamera&) = default;
};
// Logical px; the layout clamps it to the content, the wheel moves it.
struct ScrollPosition {
    glm::vec2 offset{0};
    friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
};

// Multiplies what the node and its descendants draw (see Node::opacity).
struct Opacity {
    float value = 1;
    friend bool operator==(const Opacity&, const Opacity&) = default;
};
// Anchors a scrolling node to the end of its content, `distance` logical px short of it (see
// Node::scroll_from_end); the wheel moves the distance.
struct ScrollFromEnd {
    float distance = 0;
    friend bool operator==(const ScrollFromEnd&, const ScrollFromEnd&) = default;
};
// Markers. Checked: a checkbox or radio button is on (the widgets set and clear it). Disabled:
// the node takes no press and no activation. Pressed: the primary button is held on this
// pressable node (button, checkbox, radio button; a slider while it is dragged).
struct Checked {
    friend bool operator==(const Checked&, const Checked&) = default;
};
struct Disabled {
    friend bool operator==(const Disabled&, const Disabled&) = default;
};
struct Pressed {
    friend bool operator==(const Pressed&, const Pressed&) = default;
};
// The hover flag: the node that carries it is a hover source, and `hovered` follows the pointer
// (over the node or one of its descendants). Nodes without it are not hover sources; their
// tree hover state is still readable through `node_of`.
struct HoverFlag {
    bool hovered = false;
    friend bool operator==(const HoverFlag&, const HoverFlag&) = default;
};

// UI events as entity events. They bubble from the target up the parents; `On<E>::original_target`
// is where they happened. A press on the empty background is untargeted (global observers only).
struct Press {
    static constexpr bool bubbles = true;
    MouseButton button = MouseButton::Primary;
    glm::vec2 pointer{0}; // window pixels
};
struct Release {
    static constexpr bool bubbles = true;
    MouseButton button = MouseButton::Primary;
    glm::vec2 pointer{0};
};
// Press and release on the same node.
struct Click {
    static constexpr bool bubbles = true;
    MouseButton button = MouseButton::Primary;
    glm::vec2 pointer{0};
};
// A widget or node was clicked, or Enter/Space reached it while focused.
struct Activate {
    static constexpr bool bubbles = true;
};
// A checkbox, radio group or slider asks for a new value.
struct ValueChange {
    static constexpr bool bubbles = true;
    bool checked = false; // checkbox, radio
    float value = 0;      // slider
    Entity chosen{};      // radio group: the button asked for
};
// A key nothing consumed, at the focused node.
struct KeyEvent {
    static constexpr bool bubbles = true;
    KeyInput key{};
};
// The wheel scrolled this node.
struct Scroll {
    static constexpr bool bubbles = true;
    glm::vec2 pointer{0};
};

// Connects the world's UiTree resource (inserted when missing) to its entities: hooks, events and
// the bookkeeping of the sync. Once per world; later calls do nothing.
void install_bridge(World& world);

// Brings the tree and the entities in step: in-place writes of components since the last sync go
// into the nodes, children order follows the entities', and what input changed in the tree comes
// back into the components. UiPlugin runs it around input and layout; call it yourself when you
// drive a tree by hand.
void sync(World& world);

// The entity's node, or null (no UiNode, dead entity, no tree). O(1). The pointer is good until
// the tree spawns another node.
const Node* node_of(const World& world, Entity e);
NodeId node_id(const World& world, Entity e);
// The entity of a node, or null.
Entity entity_of(const World& world, NodeId node);

// Input focus through entities.
void set_focus(World& world, Entity e, FocusCause cause);
Entity focused(const World& world);

} // namespace engine::ui
