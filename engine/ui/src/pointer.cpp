// Picking, hover, presses, clicks and the wheel.
#include <engine/ui/interact.hpp>

#include <engine/ui/layout.hpp>
#include <engine/unicode.hpp>

#include "widgets.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// The clip is tested in window space, the box in the node's own: the inverse transform turns the
// point into an offset from the box's centre, so rotated or scaled nodes need no special case.
bool hit(const UiTree& tree, NodeId id, glm::vec2 point) {
    const Node* n = tree.find(id);
    if (!n || !n->inherited_visible || n->clipped_away) return false;
    if (n->clip && !n->clip->contains(point)) return false;
    const glm::vec2 size = n->computed.size;
    // Written as a negated test so that a NaN size misses too.
    if (!(size.x > 0 && size.y > 0)) return false;
    const auto inv = n->global_transform.inverse();
    if (!inv) return false;
    const glm::vec2 q = inv->apply(point);
    const glm::vec2 half = size * 0.5f;
    // The left and top edges belong to the box, the right and bottom do not: a width of 100 takes
    // q.x from -50 up to just below 50, so abutting boxes never both claim their shared edge.
    if (!(q.x >= -half.x && q.x < half.x && q.y >= -half.y && q.y < half.y)) return false;
    // Rounded corners: top left, top right, bottom right, bottom left.
    const auto& r = n->computed.radius;
    const float radius = q.y < 0 ? (q.x < 0 ? r[0] : r[1]) : (q.x < 0 ? r[3] : r[2]);
    if (radius > 0) {
        // The offset from the centre of the corner's circle; only where both parts are positive
        // can the rounding cut the point off. With half = (50, 20), radius 10 and q = (48, 18), d
        // is (8, 8), about 11.3 long: a miss.
        const glm::vec2 d = glm::abs(q) - (half - glm::vec2(radius));
        if (d.x > 0 && d.y > 0 && glm::length(d) > radius) return false;
    }
    return true;
}

// Lists the nodes under the point from front to back: cameras of higher order first, and within
// each the stack from its end.
std::vector<NodeId> pick(const UiTree& tree, glm::vec2 point) {
    std::vector<NodeId> out;
    std::vector<std::uint32_t> cams;
    for (std::uint32_t i = 0; i < tree.camera_count(); ++i)
        if (tree.camera(CameraId{i}).active && tree.camera(CameraId{i}).on_window) cams.push_back(i);
    // Stable, so that cameras of equal order keep their index order.
    std::stable_sort(cams.begin(), cams.end(), [&](std::uint32_t a, std::uint32_t b) {
        return tree.camera(CameraId{a}).order > tree.camera(CameraId{b}).order;
    });
    for (std::uint32_t ci : cams) {
        const Camera& cam = tree.camera(CameraId{ci});
        const Rect view{cam.origin, cam.origin + cam.physical_size};
        if (!view.contains(point)) continue;
        for (auto it = tree.stack.rbegin(); it != tree.stack.rend(); ++it) {
            const Node* n = tree.find(*it);
            if (!n || n->camera.index != ci || !hit(tree, *it, point)) continue;
            if (n->pickable.hoverable) out.push_back(*it);
            // Ends the whole search, later cameras included, even where the blocking node is not
            // hoverable and so was not listed itself.
            if (n->pickable.block_lower) return out;
        }
    }
    return out;
}

namespace {

// `over` keeps the picked nodes alone, `hovered` their ancestors as well; the old marks are
// cleared through `hovered` before it is rebuilt.
void refresh_hover(UiTree& tree) {
    auto& p = tree.pointer;
    // Hover is no layout input: its marks are quiet.
    for (NodeId id : p.hovered)
        if (tree.alive(id)) tree.quiet(id).hovered = false;
    p.hovered.clear();
    p.over = p.position ? pick(tree, *p.position) : std::vector<NodeId>{};
    for (NodeId id : p.over)
        for (NodeId a = id; tree.alive(a); a = tree.quiet(a).parent) {
            Node& n = tree.quiet(a);
            if (n.hovered) break; // its ancestors are marked already
            n.hovered = true;
            p.hovered.push_back(a);
        }
}

int button_index(MouseButton b) { return static_cast<int>(b); }

// Puts the caret of an editable text under a window point; with extend the selection grows to it.
void caret_to_point(UiTree& tree, NodeId id, glm::vec2 point, bool extend) {
    Node& n = tree.get(id);
    if (!n.editable || !n.text_layout) return;
    EditableText& e = *n.editable;
    if (!e.preedit.empty()) set_preedit(e, {}, 0);
    if (e.text.empty()) return move_caret(e, 0, false);
    const auto inv = n.global_transform.inverse();
    if (!inv) return;
    const auto& c = n.computed;
    // From the centre to the box's top left, then past border and padding to the content, then by
    // the scroll. With a width of 200, left border 1, left padding 4 and scroll_x 30, an offset of
    // -60 becomes -60 + 100 - 5 + 30 = 65.
    const glm::vec2 q = inv->apply(point) + c.size * 0.5f -
                        glm::vec2(c.border[0] + c.padding[0], c.border[2] + c.padding[2]) +
                        glm::vec2(e.scroll_x, e.scroll_y);
    const std::string shown = e.display();
    const std::size_t byte = text::TextSystem::byte_at(*n.text_layout, q.x, q.y, shown.size());
    // The byte found counts in the displayed string, which can differ from the text, so it is
    // mapped back first.
    move_caret(e, e.text_byte(byte), extend);
}

// A double click selects the word at the caret, by the Unicode word boundaries; in a masked field,
// whose words must not show, the whole text.
void select_word(EditableText& e) {
    if (e.text.empty()) return;
    const auto [start, end] =
        e.mask ? std::pair<std::size_t, std::size_t>{0, e.text.size()} : unicode::word_at(e.text, e.caret);
    if (end <= start) return;
    // The first move drops the old selection and sets its start, the second extends it, leaving
    // the caret at the end.
    move_caret(e, start, false);
    move_caret(e, end, true);
}

} // namespace

// A slider drag or text selection follows the pointer even when it has left the node it began on.
void pointer_move(UiTree& tree, glm::vec2 point) {
    tree.pointer.position = point;
    refresh_hover(tree);
    if (tree.alive(tree.pointer.dragging)) detail::slider_drag_to(tree, tree.pointer.dragging, point);
    if (tree.alive(tree.pointer.selecting) && tree.pointer.down[0])
        caret_to_point(tree, tree.pointer.selecting, point, true);
}

// Leaves the held widget, drag and pressed buttons as they are, for the release to end.
void pointer_leave(UiTree& tree) {
    tree.pointer.position.reset();
    refresh_hover(tree);
}

void pointer_button(UiTree& tree, MouseButton button, bool pressed, int clicks) {
    auto& p = tree.pointer;
    // A release outside the window still ends what the press began (pressed marks, drags).
    if (!p.position && pressed) return;
    // Without a position nothing is hovered, so the target is null and no click can follow; this
    // point merely fills the event.
    const glm::vec2 at = p.position.value_or(glm::vec2(-1));
    refresh_hover(tree);
    const NodeId target = p.over.empty() ? NodeId{} : p.over.front();
    const int b = button_index(button);
    Event e;
    e.target = target;
    e.button = button;
    e.pointer = at;
    if (pressed) {
        if (button == MouseButton::Primary) {
            // Focus first, so that Press observers may move it elsewhere.
            NodeId focusable;
            for (NodeId a = target; tree.alive(a); a = tree.get(a).parent)
                if (tree.get(a).tab_index) {
                    focusable = a;
                    break;
                }
            if (focusable) set_focus(tree, focusable, FocusCause::Pointer);
            else clear_focus(tree);
            p.selecting = NodeId{};
            if (focusable && tree.get(focusable).editable) {
                caret_to_point(tree, focusable, at, p.modifiers.shift && clicks < 2);
                // After a double click `selecting` stays unset, so that a small move before the
                // release does not replace the selected word.
                if (clicks == 2 && !p.modifiers.shift) select_word(*tree.get(focusable).editable);
                else p.selecting = focusable;
            }
            const NodeId widget = detail::widget_of(tree, target);
            if (widget && !tree.get(widget).disabled) {
                Node& w = tree.get(widget);
                if (std::holds_alternative<Slider>(w.behaviour)) {
                    detail::slider_press(tree, widget, at);
                } else {
                    w.pressed = true; // buttons, checkboxes and radio buttons alike
                    p.held = widget;
                }
            }
        }
        p.pressed_on[b] = target;
        p.down[b] = true;
        e.kind = EventKind::Press;
        tree.trigger(e);
        return;
    }
    // A release whose press was not taken, such as one made outside the window, triggers nothing.
    if (!p.down[b]) return;
    p.down[b] = false;
    const NodeId pressed_on = p.pressed_on[b];
    p.pressed_on[b] = NodeId{};
    e.kind = EventKind::Release;
    tree.trigger(e);
    // Checked after the Release observers ran, since they may have removed the target.
    const bool clicked = target && pressed_on == target && tree.alive(target);
    if (clicked) {
        e.kind = EventKind::Click;
        // Set anew because the same event object has already been through Release.
        e.propagate = true;
        tree.trigger(e);
    }
    if (button != MouseButton::Primary) return;
    if (tree.alive(p.dragging)) {
        if (auto* s = std::get_if<Slider>(&tree.get(p.dragging).behaviour)) s->dragging = false;
    }
    p.dragging = NodeId{};
    p.selecting = NodeId{};
    const NodeId held = p.held;
    p.held = NodeId{};
    if (tree.alive(held)) {
        tree.quiet(held).pressed = false;
        // Needs only a release somewhere within the held widget: pressing a button's label and
        // releasing on its icon activates it, though that is no click.
        if (target && tree.is_ancestor_or_self(held, target)) activate(tree, held);
    } else if (clicked && !detail::widget_of(tree, target)) {
        activate(tree, target);
    }
}

// Scrolls at most one node per call, the first on the way up from each hit that can still move in
// the wheel's direction; a node at its limit passes the wheel to its ancestors.
bool pointer_wheel(UiTree& tree, glm::vec2 delta) {
    auto& p = tree.pointer;
    if (!p.position || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return false;
    refresh_hover(tree);
    auto can = [](bool scrolls, float pos, float max, float d) {
        return scrolls && d != 0 && ((d > 0 && pos < max) || (d < 0 && pos > 0));
    };
    // The topmost hit first; a pass-through overlay lets the wheel reach what lies below it.
    for (NodeId hit_node : p.over) {
        for (NodeId a = hit_node; tree.alive(a); a = tree.quiet(a).parent) {
            Node& n = tree.quiet(a);
            const float scale = 1.0f / n.computed.inverse_scale_factor;
            // How far the content can scroll, in the unit of `scroll`: content 1000, box 400 and
            // an inverse factor of 0.5 give a scale of 2 and a room of 300.
            const glm::vec2 room = glm::max(n.computed.content_size - n.computed.size, glm::vec2(0)) / scale;
            const bool sx = n.style.overflow.x == OverflowAxis::Scroll, sy = n.style.overflow.y == OverflowAxis::Scroll;
            if (!can(sx, n.scroll.x, room.x, delta.x) && !can(sy, n.scroll.y, room.y, delta.y)) continue;
            tree.mark_changed(a);
            // Whatever part of the delta exceeds the room is dropped, not handed to an ancestor.
            if (sx) n.scroll.x = std::clamp(n.scroll.x + delta.x, 0.0f, room.x);
            if (sy) n.scroll.y = std::clamp(n.scroll.y + delta.y, 0.0f, room.y);
            // Anchored to the end, the wheel moves the kept distance from the end.
            if (sy && n.scroll_from_end) n.scroll_from_end = std::max(room.y - n.scroll.y, 0.0f);
            Event e;
            e.kind = EventKind::Scroll;
            e.target = a;
            e.pointer = *p.position;
            tree.trigger(e);
            return true;
        }
    }
    return false;
}

// Queued edits go in before the layout so that it sees the new text; hover follows it because
// boxes may have moved under a resting pointer.
void update(UiTree& tree) {
    tree.for_each_quiet([&](NodeId id, Node& n) {
        if (n.editable && !n.editable->queued.empty()) {
            apply_queued(*n.editable);
            tree.mark_changed(id);
        }
    });
    update_layout(tree);
    refresh_hover(tree);
    if (!tree.alive(tree.pointer.held)) tree.pointer.held = NodeId{};
    if (!tree.alive(tree.pointer.dragging)) tree.pointer.dragging = NodeId{};
}

} // namespace engine::ui
