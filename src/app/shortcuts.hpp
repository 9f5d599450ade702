#pragma once
// The keyboard shortcuts: one constant table, scanned in order, that turns a key press with its
// modifiers and context into a Tap. The shortcuts panel and the palette's key labels read it too.
#include "app/field.hpp"
#include "app/tap.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct KeyInput;
}

namespace velmor_client::app {

// A character's code point, or one of the named keys just past the last code point.
enum NamedKey : char32_t {
    Digit = 0x110000,
    Return = 0x110001,
    Escape = 0x110002,
    Up = 0x110003,
    Down = 0x110004,
};

struct Key {
    char32_t code = 0;
    std::uint8_t digit = 0; // 1 to 9 for Digit
    bool operator==(const Key&) const = default;
};

enum class Context : std::uint8_t {
    // 0 to 10: the focused field is of that kind (and, for options, the same option).
    SignedIn = 11,
    NoDialog = 12,
    NothingFocused = 13,
    DialogOpen = 14,
};

struct Shortcut {
    Tap tap;
    char32_t key;
    bool ctrl, shift, alt;
    std::uint8_t context; // a Field kind (0 to 10) or a Context
    std::optional<std::string_view> description;
};

extern const std::array<Shortcut, 26> SHORTCUTS;

// What the key press is to the table: the question mark when the press typed one; else the
// logical key when it is one of the named keys or a
// printable ASCII character (letters lower-cased), else the physical key's letter, digit, period
// or slash. Nothing for a release, a repeat (but for Up and Down) or any other key.
std::optional<Key> identify_key(const engine::KeyInput& input);

struct KeyContext {
    bool person_known = false; // the ledger holds the signed-in person
    bool dialog_open = false;
    bool sign_in_dialog = false;  // the open dialog is the sign-in panel
    std::optional<Field> focused; // the field the key was dispatched to
};

// The first row whose modifiers, key and context match; Place carries the digit.
std::optional<Tap> match_shortcut(Key key, bool ctrl, bool shift, bool alt, const KeyContext& context);

// "Ctrl+Shift+N", "Alt+↑", "Ctrl+1–9", "?" (the question mark implies its Shift), "Shift+Return".
std::string key_label(char32_t key, bool ctrl, bool shift, bool alt);

} // namespace velmor_client::app
