#pragma once
// The window's messages as UI input: pointer, wheel, keys, text and composition reach the tree's
// picking, focus and editing, and the tree's clipboard follows the desktop's around the keys that
// use it.
#include <engine/ui/interact.hpp>
#include <engine/window/events.hpp>

namespace engine::ui {

// The UI's name for a window key: named keys by their layout name, other keys as their character.
KeyInput key_of(const engine::KeyInput& key);

// Feeds one window message to the tree. Wheel lines scroll `line_px` logical pixels each. Returns
// whether the UI consumed it (a key the focused node used, a wheel that scrolled); what it did not
// consume is the program's, e.g. its shortcuts.
bool feed(UiTree& tree, const WindowEvent& event, float line_px = 40);

} // namespace engine::ui
