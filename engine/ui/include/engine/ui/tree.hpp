#pragma once
// The UI world: nodes in a parent/children hierarchy, cameras that draw root nodes, observers of
// UI events, the input focus and the clipboard. Single-threaded; touched by the main thread only.
#include <engine/ui/images.hpp>
#include <engine/ui/input.hpp>
#include <engine/ui/node.hpp>

#include <array>
#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {

struct Node {
    // The fields the layout reads and writes for every node come first and together: it walks ten
    // thousand nodes several times a frame, and each cache line it need not touch is time saved.
    Style style{};
    ComputedNode computed{};
    Affine2 global_transform{}; // node-local (origin at the centre) to view pixels
    std::optional<Rect> clip;   // view pixels; none when no ancestor clips
    bool clipped_away = false;  // the clip leaves nothing of the node
    NodeTransform transform{};
    Visibility visibility = Visibility::Inherited;
    bool inherited_visible = true;
    // Multiplies the alpha of what the node and its descendants draw (each faded on its own: a
    // faded child shows what its faded parent drew under it).
    float opacity = 1;
    CameraId camera{};   // the camera that draws the node (resolved by the layout)
    glm::vec2 scroll{0}; // logical px, clamped by the layout to the content
    NodeId parent{};
    std::vector<NodeId> children;
    std::optional<TextBlock> text;
    std::shared_ptr<const text::TextLayout> text_layout; // of text or editable, last layout

    int z_index = 0;                   // among siblings
    std::optional<int> global_z_index; // lifts the node into the roots' stacking order
    Pickable pickable{};
    bool hovered = false; // the pointer is over the node or a descendant
    // Anchors a scrolling node to the end of its content: the layout sets scroll.y this many
    // logical px short of the end, in the same frame as the content grows (a pinned list shows its
    // newest item without a frame's jump). None: the scroll position stands as written. The wheel
    // moves the distance while it is set.
    std::optional<float> scroll_from_end;
    std::optional<CameraId> target_camera; // on a root: its camera; else the default camera
    // On a root: its camera named by the render camera's entity (its bits), resolved by the layout
    // through `camera_of`; it wins over `target_camera`, and a name that resolves to no camera
    // leaves the root neither laid out nor drawn.
    std::optional<std::uint64_t> camera_entity;
    Color background{}, border_color{};
    std::vector<BoxShadow> shadows;
    std::optional<ImageRef> image;
    std::optional<EditableText> editable; // styled by `text` (font, colour, breaking)
    CursorStyle cursor{};
    bool pressed = false, checked = false, disabled = false;
    std::optional<int> tab_index; // negative: focusable by pointer only
    std::optional<TabGroup> tab_group;
    Behaviour behaviour{};
    bool slider_thumb = false;
};

struct Camera {
    int order = 0;
    glm::vec2 physical_size{800, 600};
    glm::vec2 origin{0}; // the view's top left in window pixels
    float scale_factor = 1;
    bool active = true;
    bool default_ui = false;             // draws the roots that name no camera
    bool on_window = true;               // the window's pointer reaches it (not so for an image target)
    std::optional<std::uint64_t> entity; // the render camera (an entity's bits) whose view this is
};

enum class FocusCause : std::uint8_t { Pointer, Keyboard, Programmatic };
struct InputFocus {
    NodeId node{};
    FocusCause cause = FocusCause::Programmatic;
    bool visible = false; // focus-visible: the focus last moved by keyboard
};

// Press and Release: a pointer button over a node (none: the empty background). Click: press and
// release on the same node. Activate: a widget or node was clicked, or Enter/Space reached it while
// focused. ValueChange: a checkbox, radio group or slider asks for a new value. Key: a key that
// nothing consumed, sent to the focused node. Scroll: the wheel moved a scrollable node.
enum class EventKind : std::uint8_t { Press, Release, Click, Activate, ValueChange, Key, Scroll };
struct Event {
    EventKind kind = EventKind::Press;
    NodeId target{};  // where it happened; none for the empty background
    NodeId current{}; // where it is now while bubbling up the parents
    MouseButton button = MouseButton::Primary;
    glm::vec2 pointer{0}; // window pixels
    KeyInput key{};
    bool checked = false;  // ValueChange of a checkbox or radio
    float value = 0;       // ValueChange of a slider
    NodeId chosen{};       // ValueChange of a radio group: the button asked for
    bool propagate = true; // observers clear it to stop the bubbling
};

// What the pointer is doing, kept between inputs.
struct PointerState {
    std::optional<glm::vec2> position;  // window pixels; none while outside the window
    std::vector<NodeId> over;           // nodes under the pointer, topmost first, up to a blocking one
    std::vector<NodeId> hovered;        // those and their ancestors: the nodes marked hovered
    std::array<NodeId, 3> pressed_on{}; // the press target of each button while it is held
    std::array<bool, 3> down{};
    NodeId held;           // the widget marked pressed while the primary button is held
    NodeId dragging;       // the slider being dragged
    NodeId selecting;      // the editable text whose selection follows the pointer
    Modifiers modifiers{}; // as the last key reported them: Shift+press extends a selection
};
namespace detail {
struct LayoutMemory;
}
class UiTree;
using Observer = std::function<void(UiTree&, Event&)>;

class UiTree {
public:
    NodeId spawn(Style style = {}, NodeId parent = {});
    void despawn(NodeId id); // with every descendant; a dead id is ignored
    bool alive(NodeId id) const {
        return id.index < slots_.size() && slots_[id.index].alive && slots_[id.index].generation == id.generation;
    }
    // Throws std::out_of_range for a dead id. Mutable access marks the node changed: the next
    // layout lays out again the node and its ancestors, and keeps the results of every subtree
    // that was not touched. Write through get() or find() each time; a Node& kept across frames
    // and written later goes unseen.
    Node& get(NodeId id) {
        if (!alive(id)) dead_node();
        mark(id.index);
        return slots_[id.index].node;
    }
    const Node& get(NodeId id) const {
        if (!alive(id)) dead_node();
        return slots_[id.index].node;
    }
    Node* find(NodeId id) {
        if (!alive(id)) return nullptr;
        mark(id.index);
        return &slots_[id.index].node;
    }
    const Node* find(NodeId id) const { return alive(id) ? &slots_[id.index].node : nullptr; }

    void add_child(NodeId parent, NodeId child);
    void insert_child(NodeId parent, std::size_t index, NodeId child);
    void detach(NodeId child); // makes it a root
    // Makes the node a root, whether it had a parent, was a root already or was loose.
    void make_root(NodeId node);
    // Makes `children` (in this order, dead ids skipped) the node's children; former children
    // that are not among them become loose: no parent and no root, so neither laid out nor
    // drawn until they are placed again.
    void set_children(NodeId parent, const std::vector<NodeId>& children);
    // Loosens every child of the node (see set_children).
    void loosen_children(NodeId parent);
    const std::vector<NodeId>& roots() const { return roots_; }
    bool is_ancestor_or_self(NodeId ancestor, NodeId node) const;
    std::size_t node_count() const { return live_; }
    // Every live node, marked changed.
    template <class F> void for_each(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].alive) {
                mark(i);
                f(NodeId{i, slots_[i].generation}, slots_[i].node);
            }
    }
    // Access that marks nothing, for the engine's own writes of what the layout computes or never
    // reads (computed results, hover, pressed marks).
    Node& quiet(NodeId id) {
        if (!alive(id)) dead_node();
        return slots_[id.index].node;
    }
    // The same without the liveness check, for the layout's walks along the tree's own links
    // (roots, children, parents), which reach only live nodes.
    Node& linked(NodeId id) {
        assert(alive(id));
        return slots_[id.index].node;
    }
    template <class F> void for_each_quiet(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].alive) f(NodeId{i, slots_[i].generation}, slots_[i].node);
    }
    std::size_t slot_count() const { return slots_.size(); }
    // The live node in a slot, or none.
    NodeId id_at(std::uint32_t slot) const {
        return slot < slots_.size() && slots_[slot].alive ? NodeId{slot, slots_[slot].generation} : NodeId{};
    }

    // What changed since the layout last took the changes: the slots of nodes marked changed
    // (live or not), and a count that moves with every spawn, despawn and move in the hierarchy.
    const std::vector<std::uint32_t>& changed_slots() const { return changed_; }
    std::uint64_t hierarchy_version() const { return hierarchy_version_; }
    void mark_changed(NodeId id) {
        if (alive(id)) mark(id.index);
    }
    // Forgets the marks (the layout calls it when it has caught up).
    void take_changes() {
        for (std::uint32_t i : changed_)
            if (i < slots_.size()) slots_[i].marked = false;
        changed_.clear();
    }

    CameraId add_camera(Camera c);
    Camera& camera(CameraId id) { return cameras_.at(id.index); }
    const Camera& camera(CameraId id) const { return cameras_.at(id.index); }
    std::size_t camera_count() const { return cameras_.size(); }
    CameraId default_camera() const;
    // The camera whose view is the render camera `entity` (its bits), if any.
    std::optional<CameraId> camera_of(std::uint64_t entity) const;

    void observe(NodeId node, EventKind kind, Observer o);
    void observe_global(EventKind kind, Observer o);
    // Runs the target's observers and the global ones, then, when bubbling, the parents' in turn.
    void trigger(Event e, bool bubble = true);

    text::TextSystem* text = nullptr; // measures text nodes; none: text takes no space
    UiImages images;                  // what ImageRef handles name
    std::vector<NodeId> stack;        // every laid out node, back to front (after update_layout)
    InputFocus focus{};
    // Tab and Shift+Tab move the focus inside key_input; off, they go to the Key observers instead.
    bool tab_navigation = true;
    PointerState pointer{};
    Clipboard clipboard{};
    std::shared_ptr<detail::LayoutMemory> layout_memory; // the layout's working memory, kept between frames
    // What the last update_layout did: every root from the top (the first layout, or after a
    // change of the hierarchy, a camera, the text system, or a node shown or hidden; after a
    // camera's resize alone it keeps the subtrees whose constraints stayed the same), or only
    // what the changes reached; how many nodes it laid out and placed again.
    struct LayoutStats {
        bool full = false;
        std::size_t laid_out = 0, placed = 0;
    };
    LayoutStats last_layout{};

private:
    struct Slot {
        std::uint32_t generation = 0;
        bool alive = false;
        bool marked = false; // in changed_
        Node node;
        std::vector<std::pair<EventKind, std::shared_ptr<Observer>>> observers;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<NodeId> roots_;
    std::size_t live_ = 0;
    std::vector<Camera> cameras_;
    std::vector<std::pair<EventKind, std::shared_ptr<Observer>>> global_;
    std::vector<std::uint32_t> changed_;
    std::uint64_t hierarchy_version_ = 0;
    void mark(std::uint32_t i) {
        if (!slots_[i].marked) {
            slots_[i].marked = true;
            changed_.push_back(i);
        }
    }
    void unlink(NodeId child);
    [[noreturn]] static void dead_node();
};

} // namespace engine::ui
