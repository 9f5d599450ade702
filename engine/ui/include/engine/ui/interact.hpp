#pragma once
// Input into the UI world: picking under the pointer, hover, presses and clicks, wheel scrolling,
// input focus and tab navigation, keys and text for the focused node, and the headless widgets
// (button, checkbox, radio group, slider) that react to them. Runs on the layout's results.
#include <engine/ui/tree.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// The nodes under a window point, topmost first: cameras from the highest order down, then the
// stacking order; hidden and clipped parts are missed. The list ends with the first node that
// blocks what lies below it; nodes that are not hoverable are left out.
std::vector<NodeId> pick(const UiTree& tree, glm::vec2 point);

// Whether a window point lies on the node as drawn (its transform, rounded corners and clip).
bool hit(const UiTree& tree, NodeId id, glm::vec2 point);

void pointer_move(UiTree& tree, glm::vec2 point);
void pointer_leave(UiTree& tree);
// A button went down or up at the pointer's last position. `clicks` counts quick presses in one
// place (2 for the second of a double click, which selects a word of an editable text).
void pointer_button(UiTree& tree, MouseButton button, bool pressed, int clicks = 1);
// Scrolls the innermost scrollable node under the pointer; delta in logical px, positive y shows
// what lies further down. Returns whether a node scrolled.
bool pointer_wheel(UiTree& tree, glm::vec2 delta);

// Moves the input focus; focus-visible follows the cause (keyboard only).
void set_focus(UiTree& tree, NodeId node, FocusCause cause);
void clear_focus(UiTree& tree);
// Tab order: tab groups by their order, within a group by tab index then tree order; negative tab
// indices are left out; a modal group holds the focus while it is inside, and with nothing
// focused the last modal group that has stops is the whole order. Wraps around.
std::vector<NodeId> tab_order(const UiTree& tree);
void focus_next(UiTree& tree, bool backwards);

// A key for the focused node: Tab and Shift+Tab move the focus (while the tree's tab_navigation is
// on), an editable text edits, a slider steps, Enter and Space activate. Keys nothing consumed go
// to the Key observers (bubbling from the focused node, or the global ones). Returns whether the
// key was consumed.
bool key_input(UiTree& tree, const KeyInput& key);
// Committed text (typing, IME commit) for the focused editable text.
void text_input(UiTree& tree, std::string_view text);
// The input method's composition for the focused editable text; empty ends it.
void ime_preedit(UiTree& tree, std::string text, std::size_t cursor);

// Activates a node as a click or Enter would: the widget acts, then Activate bubbles from it.
void activate(UiTree& tree, NodeId node);
// Sets a slider's value as its input would: clamped, rounded to the step, reported.
void slider_request(UiTree& tree, NodeId slider, float value);

// One frame of the UI: queued text edits, layout, then hover at the pointer's place (the layout
// may have moved nodes under a still pointer).
void update(UiTree& tree);

} // namespace engine::ui
