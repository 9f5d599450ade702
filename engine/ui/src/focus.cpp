// Input focus, tab navigation, and keys and text for the focused node.
#include <engine/ui/interact.hpp>

#include "widgets.hpp"

#include <algorithm>
#include <tuple>

namespace engine::ui {

namespace {

// Ends a node's IME composition before focus leaves it. The id may be null or dead, so it goes
// through find, and nodes with no preedit are left untouched.
void drop_composition(UiTree& tree, NodeId id) {
    if (Node* n = tree.find(id); n && n->editable && !n->editable->preedit.empty()) set_preedit(*n->editable, {}, 0);
}

// One tab stop with its whole sort key copied in, so tab_order can sort without going back to the
// tree.
struct Stop {
    NodeId node;
    NodeId group; // the nearest tab group; none: the implicit group of the roots
    int group_order = 0;
    std::uint32_t group_seq = 0, seq = 0;
    int index = 0;
    bool modal = false;
};

// Every displayed, visible, enabled node with a tab index, in tree order.
std::vector<Stop> stops(const UiTree& tree) {
    std::vector<Stop> out;
    std::uint32_t seq = 0;
    struct Frame {
        NodeId id, group;
        int order;
        std::uint32_t group_seq;
        bool modal;
    };
    // An explicit stack instead of recursion. Roots and children are pushed in reverse, so they
    // pop in tree order.
    std::vector<Frame> todo;
    for (auto it = tree.roots().rbegin(); it != tree.roots().rend(); ++it) todo.push_back({*it, {}, 0, 0, false});
    while (!todo.empty()) {
        Frame f = todo.back();
        todo.pop_back();
        const Node& n = tree.get(f.id);
        // Skips the whole subtree, since its children are never pushed. A hidden or disabled node
        // loses only its own stop; its children are still visited.
        if (n.style.display == Display::None) continue;
        // Counts from 1, so the implicit group's 0 sorts ahead of a real group with the same
        // order.
        const std::uint32_t mine = ++seq;
        // A group node belongs to the group it opens. A nested group replaces the outer one's
        // values for its subtree; the two orders are not combined.
        if (n.tab_group) f = {f.id, f.id, n.tab_group->order, mine, n.tab_group->modal};
        if (n.tab_index && *n.tab_index >= 0 && n.inherited_visible && !n.disabled)
            out.push_back({f.id, f.group, f.order, f.group_seq, mine, *n.tab_index, f.modal});
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
            todo.push_back({*it, f.group, f.order, f.group_seq, f.modal});
    }
    return out;
}

} // namespace

void set_focus(UiTree& tree, NodeId node, FocusCause cause) {
    if (!tree.alive(node)) return clear_focus(tree);
    // Must run before the focus is overwritten. Focusing the same node again keeps its
    // composition.
    if (tree.focus.node != node) drop_composition(tree, tree.focus.node);
    tree.focus = InputFocus{node, cause, cause == FocusCause::Keyboard};
}

void clear_focus(UiTree& tree) {
    drop_composition(tree, tree.focus.node);
    tree.focus = InputFocus{};
}

std::vector<NodeId> tab_order(const UiTree& tree) {
    std::vector<Stop> all = stops(tree);
    // A modal group holding the focus keeps Tab inside it.
    NodeId modal;
    for (NodeId a = tree.focus.node; tree.alive(a); a = tree.get(a).parent)
        if (const auto& g = tree.get(a).tab_group; g && g->modal) {
            modal = a;
            break;
        }
    // With nothing focused, a modal group that is up (the last, which is on top) is where Tab
    // enters: what it covers is out of reach.
    if (!modal && !tree.alive(tree.focus.node))
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->modal) {
                modal = it->group;
                break;
            }
    // Tests ancestry, not the group id, so stops in groups nested inside the modal one remain
    // reachable.
    if (modal) std::erase_if(all, [&](const Stop& s) { return !tree.is_ancestor_or_self(modal, s.node); });
    // Groups go by order, then by place in the tree; stops within a group go by tab index, then by
    // place. Index 0 therefore comes before 1.
    std::stable_sort(all.begin(), all.end(), [](const Stop& a, const Stop& b) {
        return std::tie(a.group_order, a.group_seq, a.index, a.seq) <
               std::tie(b.group_order, b.group_seq, b.index, b.seq);
    });
    std::vector<NodeId> out;
    out.reserve(all.size());
    for (const auto& s : all) out.push_back(s.node);
    return out;
}

void focus_next(UiTree& tree, bool backwards) {
    const std::vector<NodeId> order = tab_order(tree);
    if (order.empty()) return;
    // Not found when nothing is focused or the focused node is no longer a stop; Tab then enters
    // at the first stop, or at the last going backwards.
    const auto at = std::find(order.begin(), order.end(), tree.focus.node);
    std::size_t next;
    if (at == order.end()) {
        next = backwards ? order.size() - 1 : 0;
    } else {
        const std::size_t i = static_cast<std::size_t>(at - order.begin());
        // Adding the size first keeps the unsigned value from wrapping below zero: with 3 stops,
        // going back from 0 gives (0 + 3 - 1) % 3 = 2.
        next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    }
    set_focus(tree, order[next], FocusCause::Keyboard);
}

// Returns true when the key was used here. Tab is tried first, then editing or the slider, then
// activation; what is left goes out as a Key event.
bool key_input(UiTree& tree, const KeyInput& key) {
    // Stored before the release check, so letting go of a modifier updates it too.
    tree.pointer.modifiers = key.mods;
    if (!key.pressed) return false;
    const NodeId focused = tree.alive(tree.focus.node) ? tree.focus.node : NodeId{};
    // Shift is left out on purpose of this test: Shift+Tab still navigates, backwards.
    const bool plain = !key.mods.ctrl && !key.mods.alt && !key.mods.super;
    if (key.key == Key::Tab && plain && tree.tab_navigation) {
        focus_next(tree, key.mods.shift);
        return true;
    }
    if (focused) {
        Node& n = tree.get(focused);
        if (n.editable) {
            if (edit_key(*n.editable, key, tree.clipboard, n.text_layout.get())) return true;
        } else if (std::holds_alternative<Slider>(n.behaviour) && plain && !n.disabled) {
            if (detail::slider_key(tree, focused, key)) return true;
        }
        if (!n.editable && plain && (key.key == Key::Enter || key.key == Key::Space)) {
            // A held key is consumed on each repeat but activates only on the first press.
            if (!key.repeat) activate(tree, focused);
            return true;
        }
    }
    Event e;
    e.kind = EventKind::Key;
    // A null target when nothing is focused; the event is triggered all the same.
    e.target = focused;
    e.key = key;
    tree.trigger(e);
    return false;
}

void text_input(UiTree& tree, std::string_view text) {
    Node* n = tree.find(tree.focus.node);
    if (!n || !n->editable) return;
    // Text arriving during a composition commits it instead of being inserted beside the preedit.
    if (!n->editable->preedit.empty()) commit_preedit(*n->editable, text);
    else insert_text(*n->editable, text);
}

void ime_preedit(UiTree& tree, std::string text, std::size_t cursor) {
    Node* n = tree.find(tree.focus.node);
    if (!n || !n->editable) return;
    set_preedit(*n->editable, std::move(text), cursor);
}

} // namespace engine::ui
