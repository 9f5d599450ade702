/*
 * Turns a key press into a Tap in two steps. `identify_key` reduces the raw input to a code, with
 * a digit for 1 to 9, and `match_shortcut` takes the first table row whose key, modifiers and
 * context fit. `key_label` writes the same codes as text for display. Nothing here keeps state:
 * the caller passes in the focus, the dialog and whether the person is known.
 */
#include "app/shortcuts.hpp"

#include <engine/window/events.hpp>

namespace velmor_client::app {

namespace {
// Both helpers fill the same context byte. `match_shortcut` tells the two apart by comparing with
// Field::Option, so field kinds must stay below the first Context value, 11.
constexpr std::uint8_t ctx(Context c) { return std::uint8_t(c); }
constexpr std::uint8_t field(Field::Kind k) { return std::uint8_t(k); }
} // namespace

// Letters are stored in lower case because `identify_key` folds them. One Digit row serves nine
// keys, and its Place{0} is only a placeholder for the digit pressed. The length also stands in
// the header's declaration, so a new row changes both.
const std::array<Shortcut, 26> SHORTCUTS = {{
    {Tap::Palette{}, U'k', true, false, false, ctx(Context::SignedIn), "Go to anyone, any group, or any command"},
    {Tap::Shortcuts{}, U'/', true, false, false, ctx(Context::SignedIn), "Keyboard shortcuts"},
    {Tap::Shortcuts{}, U'?', false, true, false, ctx(Context::NothingFocused), std::nullopt},
    {Tap::NewGroup{}, U'n', true, false, false, ctx(Context::SignedIn), "New group"},
    {Tap::NewAgent{}, U'n', true, true, false, ctx(Context::SignedIn), "New agent"},
    {Tap::Step{-1}, Up, false, false, true, ctx(Context::NoDialog), "Previous conversation"},
    {Tap::Step{+1}, Down, false, false, true, ctx(Context::NoDialog), "Next conversation"},
    {Tap::Place{0}, Digit, true, false, false, ctx(Context::NoDialog),
     "Go to the conversation at that place in the sidebar"},
    {Tap::Write{}, U'/', false, false, false, ctx(Context::NothingFocused), "Write in the open conversation"},
    {Tap::StopHere{}, U'.', true, false, false, ctx(Context::NoDialog), "Stop the turn under way here"},
    {Tap::Members{}, U'i', true, false, false, ctx(Context::NoDialog), "Who is in this group"},
    {Tap::Theme{}, U'l', true, true, false, ctx(Context::SignedIn), "Switch between light and dark"},
    {Tap::Close{}, Escape, false, false, false, ctx(Context::DialogOpen), "Close what is open over the app"},
    {Tap::Escape{}, Escape, false, false, false, ctx(Context::NothingFocused), std::nullopt},
    {Tap::Send{}, Return, false, false, false, field(Field::Composer), "Send"},
    {Tap::NewLine{}, Return, false, true, false, field(Field::Composer), "New line"},
    {Tap::NewLine{}, Return, false, true, false, field(Field::Instructions), std::nullopt},
    {Tap::PaletteEnter{}, Return, false, false, false, field(Field::Search), std::nullopt},
    {Tap::Continue{}, Return, false, false, false, field(Field::Address), std::nullopt},
    {Tap::Continue{}, Return, false, false, false, field(Field::Token), std::nullopt},
    {Tap::Continue{}, Return, false, false, false, field(Field::Code), std::nullopt},
    {Tap::Invite{}, Return, false, false, false, field(Field::Email), std::nullopt},
    {Tap::Create{}, Return, false, false, false, field(Field::Title), std::nullopt},
    {Tap::Create{}, Return, false, false, false, field(Field::Handle), std::nullopt},
    {Tap::Create{}, Return, false, false, false, field(Field::Name), std::nullopt},
    {Tap::Create{}, Return, false, false, false, field(Field::Instructions), std::nullopt},
}};

namespace {

// USB usage codes of the keys that stand in when the layout's character is no help.
std::optional<char32_t> physical_character(std::uint32_t usage) {
    // Letters run in alphabetical order from 4: usage 17 gives 'a' + 13, which is 'n'.
    if (usage >= 4 && usage <= 29) return char32_t(U'a' + (usage - 4));
    // The digit row starts at 1, and 0 comes after 9, so 0 needs a line of its own.
    if (usage >= 30 && usage <= 38) return char32_t(U'1' + (usage - 30));
    if (usage == 39) return U'0';
    if (usage == 55) return U'.';
    if (usage == 56) return U'/';
    return std::nullopt;
}

// The one character of a character key's name, when the name is one UTF-8 scalar.
std::optional<char32_t> single_character(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto byte = std::uint8_t(text[0]);
    // The lead byte tells the length of the sequence: 0xC3 shifted right by 5 is 6, so two bytes.
    // A continuation byte such as 0xA9 fits no pattern and gives 0.
    const std::size_t length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : byte >> 3 == 30 ? 4 : 0;
    // This also turns away key names: "Tab" starts with an ASCII byte, so the length is 1 while
    // the size is 3.
    if (length == 0 || text.size() != length) return std::nullopt;
    if (length == 1) return char32_t(byte);
    return char32_t(0xFFFD); // some character that is not printable ASCII: only its length matters here
}

bool context_holds(std::uint8_t code, const KeyContext& c) {
    // While the sign-in panel is open all four contexts fail, DialogOpen included, so the Close
    // row does not apply to that panel.
    const bool signed_in = c.person_known && !c.sign_in_dialog;
    switch (code) {
    case std::uint8_t(Context::SignedIn): return signed_in;
    case std::uint8_t(Context::NoDialog): return signed_in && !c.dialog_open;
    case std::uint8_t(Context::NothingFocused): return signed_in && !c.dialog_open && !c.focused;
    case std::uint8_t(Context::DialogOpen): return signed_in && c.dialog_open;
    default: return false;
    }
}

} // namespace

std::optional<Key> identify_key(const engine::KeyInput& input) {
    if (!input.pressed) return std::nullopt;
    // The order sets the precedence. A character outside printable ASCII falls through to the
    // physical key, so on a Cyrillic layout the key in the N position still gives 'n'. Capitals
    // are folded, so Shift or Caps Lock does not hide a letter's row.
    std::optional<char32_t> code;
    // The question mark is known by the character the press typed, wherever the layout puts it.
    if (input.text == "?") code = U'?';
    else if (input.logical == "Return") code = Return;
    else if (input.logical == "Escape") code = Escape;
    else if (input.logical == "Up") code = Up;
    else if (input.logical == "Down") code = Down;
    else if (const auto c = single_character(input.logical); c && *c >= 33 && *c <= 126)
        code = (*c >= U'A' && *c <= U'Z') ? *c - U'A' + U'a' : *c;
    else code = physical_character(input.physical);
    if (!code) return std::nullopt;
    // Holding Alt+Down keeps stepping through the conversations, while holding Ctrl+N opens one
    // dialog request only.
    if (input.repeat && *code != Up && *code != Down) return std::nullopt;
    // The digits 1 to 9 share one code: '7' becomes Digit with 7. '0' stays a plain character, for
    // which the table has no row.
    if (*code >= U'1' && *code <= U'9') return Key{Digit, std::uint8_t(*code - U'0')};
    return Key{*code, 0};
}

std::optional<Tap> match_shortcut(Key key, bool ctrl, bool shift, bool alt, const KeyContext& context) {
    for (const Shortcut& row : SHORTCUTS) {
        // The question mark's own character says all about Shift: whether a layout needs it there
        // or not, the row takes it.
        const bool shift_matches = row.shift == shift || row.key == U'?';
        // Modifiers must match exactly: Shift+Return in the composer passes over the Send row and
        // reaches NewLine.
        if (row.ctrl != ctrl || !shift_matches || row.alt != alt || row.key != key.code) continue;
        // Field rows look at the focused field alone, not at the person or the dialog, so they
        // also work before anyone is signed in.
        const bool holds = row.context <= Field::Option ? context.focused && context.focused->kind == row.context
                                                        : context_holds(row.context, context);
        // The scan goes on because the same key can return in a later row: plain Escape is tried
        // for an open dialog first, then for nothing focused.
        if (!holds) continue;
        // Ctrl+3 gives Place{3} in place of the row's 0.
        if (row.tap.is<Tap::Place>()) return Tap{Tap::Place{key.digit}};
        return row.tap;
    }
    return std::nullopt;
}

std::string key_label(char32_t key, bool ctrl, bool shift, bool alt) {
    std::string label;
    if (ctrl) label += "Ctrl+";
    if (alt) label += "Alt+";
    if (shift && key != U'?') label += "Shift+";
    switch (key) {
    case Digit: return label + "1–9";
    case Return: return label + "Return";
    case Escape: return label + "Esc";
    case Up: return label + "↑";
    case Down: return label + "↓";
    default: break;
    }
    // The table's lower-case letters are shown as capitals, whether or not Shift is part of the
    // shortcut.
    if (key >= U'a' && key <= U'z') return label + char(key - U'a' + U'A');
    if (key < 0x80) return label + char(key);
    return label; // the table holds ASCII keys only
}

} // namespace velmor_client::app
