/*
 * Translates window events into input calls on a UiTree. feed picks the branch by the event's
 * type, and key events first pass through key_of, which reduces a key's name to a Key or a
 * character. The result tells whether the UI used a wheel, key or text event; pointer and
 * composition events return false even though they are delivered. For the clipboard keys, the
 * system clipboard and the tree's copy are matched around the key's handling.
 */
#include <engine/ui/window_input.hpp>

#include <engine/utf8.hpp>
#include <engine/window/clipboard.hpp>

#include <string_view>
#include <utility>

namespace engine::ui {

namespace {

struct Named {
    std::string_view name;
    Key key;
};
// Searched before the single-character test, so a space becomes Key::Space and not Key::Character.
// Names must match exactly.
constexpr Named named_keys[] = {
    {"Return", Key::Enter},  {"Keypad Enter", Key::Enter},  {"Tab", Key::Tab},
    {"Escape", Key::Escape}, {"Backspace", Key::Backspace}, {"Delete", Key::Delete},
    {"Left", Key::Left},     {"Right", Key::Right},         {"Up", Key::Up},
    {"Down", Key::Down},     {"Home", Key::Home},           {"End", Key::End},
    {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},   {" ", Key::Space},
};

// The key's character when its name is one well-formed character, nothing more; else 0.
char32_t first_character(std::string_view s) {
    if (s.empty()) return 0;
    const Utf8Char c = decode_utf8(s, 0);
    return c.valid && c.length == s.size() ? c.scalar : 0;
}

// When known comes back false, the returned Primary is only a filler and must not be used.
MouseButton button_of(PointerButton b, bool& known) {
    known = true;
    switch (b) {
    case PointerButton::left: return MouseButton::Primary;
    case PointerButton::right: return MouseButton::Secondary;
    case PointerButton::middle: return MouseButton::Middle;
    default: known = false; return MouseButton::Primary;
    }
}

} // namespace

KeyInput key_of(const engine::KeyInput& k) {
    KeyInput out;
    out.pressed = k.pressed;
    out.repeat = k.repeat;
    out.mods = Modifiers{k.modifiers.ctrl, k.modifiers.shift, k.modifiers.alt, k.modifiers.super};
    for (const auto& n : named_keys)
        if (k.logical == n.name) {
            out.key = n.key;
            return out;
        }
    if (const char32_t c = first_character(k.logical)) {
        out.key = Key::Character;
        // Only ASCII capitals are folded, so Ctrl+Shift+C still matches 'c'; other characters pass
        // unchanged.
        out.ch = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    }
    return out;
}

bool feed(UiTree& tree, const WindowEvent& event, float line_px) {
    if (const auto* m = std::get_if<PointerMoved>(&event)) {
        pointer_move(tree, {m->x, m->y});
    } else if (const auto* b = std::get_if<PointerButtonInput>(&event)) {
        bool known = false;
        const MouseButton button = button_of(b->button, known);
        if (!known) return false;
        // Moves first, so the button acts at the event's own position and not at that of the last
        // move.
        pointer_move(tree, {b->x, b->y});
        pointer_button(tree, button, b->pressed, b->clicks);
    } else if (std::holds_alternative<PointerLeft>(event)) {
        pointer_leave(tree);
    } else if (const auto* w = std::get_if<WheelInput>(&event)) {
        // Positive y scrolls towards the top: what lies above comes into view.
        return pointer_wheel(tree, glm::vec2(w->x, -w->y) * line_px);
    } else if (const auto* k = std::get_if<engine::KeyInput>(&event)) {
        const KeyInput key = key_of(*k);
        const bool clipboard_key =
            key.mods.ctrl && key.key == Key::Character && (key.ch == 'c' || key.ch == 'x' || key.ch == 'v');
        // Loaded before key_input, so a paste sees text copied elsewhere; if the read yields
        // nothing, the tree keeps its text.
        if (clipboard_key && key.pressed)
            if (auto text = clipboard_text()) tree.clipboard.text = std::move(*text);
        // Taken after the load, so the system clipboard is written only when handling the key
        // changed the text.
        const std::string before = tree.clipboard.text;
        const bool used = key_input(tree, key);
        if (clipboard_key && tree.clipboard.text != before) (void)set_clipboard_text(tree.clipboard.text);
        return used;
    } else if (const auto* t = std::get_if<TextInput>(&event)) {
        text_input(tree, t->text);
        // The focus is looked up after the text is delivered, and find covers a focused node that
        // no longer exists.
        return tree.find(tree.focus.node) && tree.get(tree.focus.node).editable;
    } else if (const auto* ime = std::get_if<ImeEditing>(&event)) {
        // The cursor comes in characters; the composition keeps bytes.
        std::size_t byte = 0;
        // With the text "éa" and cursor 1, byte becomes 2, as é takes two bytes. A cursor past the
        // end stops at the text's size, and a negative one gives 0.
        for (int c = 0; c < ime->cursor && byte < ime->text.size(); ++c) byte += decode_utf8(ime->text, byte).length;
        ime_preedit(tree, ime->text, byte);
    }
    return false;
}

} // namespace engine::ui
