#pragma once
// Input messages as the UI reads them: keys, text, pointer; the window layer produces them.
#include <cstdint>
#include <string>

namespace engine::ui {

enum class Key : std::uint16_t {
    Other,
    Character, // Character: see KeyInput::ch
    Tab,
    Enter,
    Space,
    Escape,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
};

struct Modifiers {
    bool ctrl = false, shift = false, alt = false, super = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyInput {
    Key key = Key::Other;
    char32_t ch = 0; // lower-case letter or symbol for Key::Character
    Modifiers mods{};
    bool pressed = true;
    bool repeat = false;
    static KeyInput of(Key k, Modifiers m = {}) { return {k, 0, m, true, false}; }
    static KeyInput character(char32_t c, Modifiers m = {}) { return {Key::Character, c, m, true, false}; }
};

enum class MouseButton : std::uint8_t { Primary, Secondary, Middle };

// The system clipboard as the UI sees it; the window layer keeps it in step with the desktop's.
struct Clipboard {
    std::string text;
};

} // namespace engine::ui
