#pragma once
// The caret of the focused editable text: where it is on screen (the input method's candidate box
// goes there) and whether it shows now (it blinks).
#include <engine/ui/tree.hpp>

#include <cstdint>
#include <optional>

namespace engine::ui {

// The caret of an editable text node as a window rectangle in physical pixels, after the text's
// own scrolling and the node's transform (the bounds of the turned caret when it is rotated). None
// for a node without editable text or before its first layout.
std::optional<Rect> caret_rect(const UiTree& tree, NodeId node);

// The blink: shown for half a second, hidden for half a second, and shown afresh whenever the
// focus moves or the focused text changes (an edit, a caret move, a composition).
struct CaretBlink {
    static constexpr double half_period = 0.5; // seconds

    // Follows the tree at `now` (seconds on any steady clock); returns whether the caret shows.
    bool update(const UiTree& tree, double now);

    double since = 0; // when the current shown phase began
    NodeId node{};
    std::uint64_t version = 0;
    bool started = false;
};

} // namespace engine::ui
