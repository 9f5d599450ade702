// Headless button, checkbox, radio group and slider.
#include "widgets.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace engine::ui {

namespace {

// The walk starts at the parent and stops at the first RadioGroup, so with nested groups a button
// belongs to the innermost one. An empty id means no group encloses it, and activate then lets the
// button stand alone.
NodeId radio_group_of(const UiTree& tree, NodeId button) {
    for (NodeId a = tree.get(button).parent; tree.alive(a); a = tree.get(a).parent)
        if (std::holds_alternative<RadioGroup>(tree.get(a).behaviour)) return a;
    return {};
}

// Searches breadth first below the slider, so the shallowest thumb wins however deeply it is
// wrapped; the slider's own flag is not looked at.
NodeId thumb_of(const UiTree& tree, NodeId slider) {
    std::deque<NodeId> todo(tree.get(slider).children.begin(), tree.get(slider).children.end());
    while (!todo.empty()) {
        const NodeId id = todo.front();
        todo.pop_front();
        const Node& n = tree.get(id);
        if (n.slider_thumb) return id;
        todo.insert(todo.end(), n.children.begin(), n.children.end());
    }
    return {};
}

// The slider's geometry along its axis in physical px: the thumb's length and the distance its
// centre travels.
struct Track {
    float thumb = 0, length = 0;
};
// Without a thumb, the centre travels the slider's whole size. The length drops to zero or below
// when the thumb is as long as the slider or longer, so users of it must guard before dividing.
Track track_of(const UiTree& tree, NodeId slider) {
    const Node& n = tree.get(slider);
    const Slider& s = std::get<Slider>(n.behaviour);
    Track t;
    if (NodeId th = thumb_of(tree, slider))
        t.thumb = s.vertical ? tree.get(th).computed.size.y : tree.get(th).computed.size.x;
    t.length = (s.vertical ? n.computed.size.y : n.computed.size.x) - t.thumb;
    return t;
}

// The point along the slider's axis, from its start edge, in physical px.
float along(const UiTree& tree, NodeId slider, glm::vec2 point) {
    const Node& n = tree.get(slider);
    const auto inv = n.global_transform.inverse();
    // A transform without an inverse puts the point at the slider's middle.
    const glm::vec2 q = inv ? inv->apply(point) : glm::vec2(0);
    // The local origin is the node's centre. The vertical axis is flipped so that values grow
    // upwards: at height 200, q.y = 100 (the bottom edge) gives 0 and q.y = -100 gives 200.
    return std::get<Slider>(n.behaviour).vertical ? n.computed.size.y * 0.5f - q.y : q.x + n.computed.size.x * 0.5f;
}

// The span keeps its sign, so reversed ranges work: start 10, end 0, value 7.5 gives -2.5 / -10 =
// 0.25. An empty range gives 0 instead of dividing by zero.
float fraction(const Slider& s) {
    const float span = s.end - s.start;
    return span != 0 ? std::clamp((s.value - s.start) / span, 0.0f, 1.0f) : 0.0f;
}

// Here x is where the thumb's centre should lie. With thumb 20, length 180 and range 0 to 100, x =
// 100 gives (100 - 10) / 180 = 0.5, so 50.
float value_at(const Slider& s, const Track& t, float x) {
    if (!(t.length > 0)) return s.start;
    return s.start + std::clamp((x - t.thumb * 0.5f) / t.length, 0.0f, 1.0f) * (s.end - s.start);
}

// The fallback of a tenth of the range serves keys and track clicks only; slider_request snaps to
// s.step itself, so dragging stays continuous without one.
float step_of(const Slider& s) { return s.step > 0 ? s.step : std::abs(s.end - s.start) / 10.0f; }

} // namespace

namespace detail {

// The disabled flag is not examined here; activate and slider_request test it.
NodeId widget_of(const UiTree& tree, NodeId target) {
    for (NodeId a = target; tree.alive(a); a = tree.get(a).parent) {
        const Behaviour& b = tree.get(a).behaviour;
        if (std::holds_alternative<Button>(b) || std::holds_alternative<Checkbox>(b) ||
            std::holds_alternative<RadioButton>(b) || std::holds_alternative<Slider>(b))
            return a;
    }
    return {};
}

void slider_press(UiTree& tree, NodeId slider, glm::vec2 point) {
    Slider& s = std::get<Slider>(tree.get(slider).behaviour);
    const Track t = track_of(tree, slider);
    const float x = along(tree, slider, point);
    const float centre = t.thumb * 0.5f + fraction(s) * std::max(t.length, 0.0f);
    const bool on_thumb = t.thumb > 0 && std::abs(x - centre) <= t.thumb * 0.5f;
    if (on_thumb || s.track_click == TrackClick::Drag) {
        s.dragging = true;
        // Remembers where the thumb was gripped, so it does not jump under the pointer: centre 60
        // pressed at 66 stores 6, and a move to 86 then puts the centre at 80.
        s.drag_offset = x - centre;
    } else if (s.track_click == TrackClick::Step) {
        slider_request(tree, slider, s.value + (x < centre ? -step_of(s) : step_of(s)));
        // Leaves before the slider is recorded as dragged, so a stepping click starts no drag.
        return;
    } else {
        s.dragging = true;
        s.drag_offset = 0;
        slider_request(tree, slider, value_at(s, t, x));
    }
    tree.pointer.dragging = slider;
}

void slider_drag_to(UiTree& tree, NodeId slider, glm::vec2 point) {
    const Slider* s = std::get_if<Slider>(&tree.get(slider).behaviour);
    if (!s || !s->dragging) return;
    const float x = along(tree, slider, point) - s->drag_offset;
    // The value comes from the pointer's position, not from increments, so snapping errors do not
    // add up during a drag.
    slider_request(tree, slider, value_at(*s, track_of(tree, slider), x));
}

// True means the key belongs to the slider, even when the value is already at its limit and
// nothing changes. Overshoot is left to slider_request's clamp.
bool slider_key(UiTree& tree, NodeId slider, const KeyInput& key) {
    const Slider& s = std::get<Slider>(tree.get(slider).behaviour);
    float v;
    switch (key.key) {
    case Key::Left:
    case Key::Down: v = s.value - step_of(s); break;
    case Key::Right:
    case Key::Up: v = s.value + step_of(s); break;
    case Key::Home: v = s.start; break;
    case Key::End: v = s.end; break;
    default: return false;
    }
    slider_request(tree, slider, v);
    return true;
}

} // namespace detail

void slider_request(UiTree& tree, NodeId slider, float value) {
    Node* n = tree.find(slider);
    if (!n || n->disabled || !std::isfinite(value)) return;
    Slider* s = std::get_if<Slider>(&n->behaviour);
    if (!s) return;
    // Start may be greater than end, while std::clamp needs its bounds in order.
    const float lo = std::min(s->start, s->end), hi = std::max(s->start, s->end);
    value = std::clamp(value, lo, hi);
    // The grid is counted from start, and the second clamp keeps the end reachable when it is off
    // the grid: for 0 to 10 with step 4, 10 rounds to 12 and is clamped back to 10, while 9
    // becomes 8.
    if (s->step > 0) value = std::clamp(s->start + std::round((value - s->start) / s->step) * s->step, lo, hi);
    if (value == s->value) return;
    // Without self_update the stored value stays, and the event only carries the requested one.
    if (s->self_update) s->value = value;
    Event e;
    e.kind = EventKind::ValueChange;
    e.target = slider;
    e.value = value;
    tree.trigger(e);
}

void activate(UiTree& tree, NodeId node) {
    Node* n = tree.find(node);
    if (!n || n->disabled) return;
    Event change;
    change.kind = EventKind::ValueChange;
    bool changes = false;
    if (const auto* c = std::get_if<Checkbox>(&n->behaviour)) {
        change.target = node;
        // Taken before the flip below, so the event reports the new state in either mode.
        change.checked = !n->checked;
        if (c->self_update) n->checked = !n->checked;
        changes = true;
    } else if (std::holds_alternative<RadioButton>(n->behaviour) && !n->checked) {
        const NodeId group = radio_group_of(tree, node);
        // The group reports the change and names the button in chosen; a button without a group
        // reports for itself.
        change.target = group ? group : node;
        change.chosen = node;
        change.checked = true;
        changes = true;
        const bool self = !group || std::get<RadioGroup>(tree.get(group).behaviour).self_update;
        if (self && group) {
            // Exactly one checked: every other button of the group is cleared.
            std::deque<NodeId> todo{group};
            while (!todo.empty()) {
                const NodeId id = todo.front();
                todo.pop_front();
                Node& k = tree.get(id);
                if (std::holds_alternative<RadioButton>(k.behaviour)) k.checked = id == node;
                todo.insert(todo.end(), k.children.begin(), k.children.end());
            }
        } else if (self) {
            n->checked = true;
        }
    }
    if (changes) tree.trigger(change);
    // An observer of the change may have removed the node, so n is not used beyond this point.
    if (!tree.alive(node)) return;
    Event e;
    e.kind = EventKind::Activate;
    e.target = node;
    tree.trigger(e);
}

} // namespace engine::ui
