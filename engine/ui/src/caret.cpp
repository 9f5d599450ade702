/*
 * Places a text field's caret as an upright box in the space its node's transform leads to, and
 * tells whether the caret is in the shown half of its blink. The box comes from the text layout,
 * scroll and transform stored on the node, so it follows the last layout pass.
 */
#include <engine/ui/caret.hpp>

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::optional<Rect> caret_rect(const UiTree& tree, NodeId id) {
    const Node* n = tree.find(id);
    if (!n || !n->editable || !n->text_layout) return std::nullopt;
    const EditableText& e = *n->editable;
    const auto& c = n->computed;
    const std::string shown = e.display();
    // With no value the layout may hold the placeholder, so the caret is asked for at byte 0 of a
    // text of length 0.
    const std::size_t at = e.empty() ? 0 : e.display_byte(e.caret);
    const auto cc = text::TextSystem::caret_at(*n->text_layout, at, e.empty() ? 0 : shown.size());
    // Node-local, origin at the centre, as the painter draws it.
    const glm::vec2 origin = -c.size * 0.5f + glm::vec2(c.border[0] + c.padding[0], c.border[2] + c.padding[2]) -
                             glm::vec2(e.scroll_x, e.scroll_y);
    const float width = std::max(n->cursor.width / c.inverse_scale_factor, 1.0f);
    const glm::vec2 lo = origin + glm::vec2(cc.x, cc.top), hi = lo + glm::vec2(width, cc.height);
    Rect r{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (glm::vec2 p : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
        const glm::vec2 q = n->global_transform.apply(p);
        r.min = glm::min(r.min, q);
        r.max = glm::max(r.max, q);
    }
    return r;
}

bool CaretBlink::update(const UiTree& tree, double now) {
    const Node* n = tree.find(tree.focus.node);
    const std::uint64_t v = n && n->editable ? n->editable->version : 0;
    // A clock that ran backwards also restarts the blink, so fmod gets no negative time.
    if (!started || tree.focus.node != node || v != version || now < since) {
        started = true;
        node = tree.focus.node;
        version = v;
        since = now;
    }
    const double phase = std::fmod(now - since, 2 * half_period);
    return phase < half_period;
}

} // namespace engine::ui
