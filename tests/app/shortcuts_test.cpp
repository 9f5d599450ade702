/*
 * Checks three pure steps of the keyboard shortcuts: turning a raw key event into a key, matching
 * that key with its modifiers and the current context to an action, and writing a key combination
 * as a label. Each test walks a table of inputs and expected results, so a new case is normally
 * one more row. The tests share no state and can run in any order. The last one also pins how many
 * rows of the shortcut table carry a description, which ties it to that table's contents.
 */
#include "app/shortcuts.hpp"

#include <engine/window/events.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace velmor_client::app;

// Builds a key-down event; a caller that leaves out the physical code gets 0. Releases are made by
// clearing the pressed flag afterwards.
engine::KeyInput press(std::string logical, std::uint32_t physical = 0, bool repeat = false) {
    engine::KeyInput input;
    input.pressed = true;
    input.repeat = repeat;
    input.logical = std::move(logical);
    input.physical = physical;
    return input;
}

// The logical text is tried first and the physical code only helps when that text is no plain
// character. "&" on key 30 therefore stays '&', while "é" on key 31 falls back to its place and
// becomes digit 2. Letters are folded to lower case, so "K" and "k" give the same key.
TEST(AppShortcuts, KeysAreTheLogicalCharacterElseThePhysicalKey) {
    // The second value of a key is the number of a digit key and 0 for the others. "1" to "9"
    // share the Digit key, but "0" is an ordinary character, which keeps it out of the digit
    // shortcuts.
    const struct {
        engine::KeyInput input;
        std::optional<Key> key;
    } cases[] = {
        {press("k", 14), Key{U'k', 0}},          {press("K", 14), Key{U'k', 0}},
        {press("q", 20), Key{U'q', 0}}, // printable: the layout wins over the place
        {press("¬", 15), Key{U'l', 0}}, // Alt turned L into something else
        {press("ß", 99), std::nullopt}, // and no known place either
        {press("1", 30), Key{Digit, 1}},         {press("&", 30), Key{U'&', 0}},
        {press("é", 31), Key{Digit, 2}},         {press("0", 39), Key{U'0', 0}},
        {press("Return", 40), Key{Return, 0}},   {press("Escape", 41), Key{Escape, 0}},
        {press("Up", 82), Key{Up, 0}},           {press("Up", 82, true), Key{Up, 0}},       // arrows repeat
        {press("Down", 81, true), Key{Down, 0}}, {press("Return", 40, true), std::nullopt}, // holding Return sends once
        {press("Tab", 43), std::nullopt},        {press(" ", 44), std::nullopt},
        {press("F5", 62), std::nullopt},         {press("Slash", 56), Key{U'/', 0}},
        {press("Period", 55), Key{U'.', 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(identify_key(c.input), c.key) << c.input.logical;
    // The same key that was recognised in the table yields nothing once it is a release, so one
    // stroke can't act twice.
    engine::KeyInput release = press("k", 14);
    release.pressed = false;
    EXPECT_EQ(identify_key(release), std::nullopt);
}

// The same key can mean different things, and the context decides. Escape closes an open panel,
// becomes a plain Escape when nothing is open, and does nothing on the sign-in panel.
TEST(AppShortcuts, FirstMatchingRowInItsContext) {
    // The values are positional: signed in, a panel open, that panel being the sign-in one, and
    // the focused field if there is one. Swapping two of the flags would still compile.
    const KeyContext signed_in{true, false, false, std::nullopt};
    const KeyContext signed_out{false, false, false, std::nullopt};
    const KeyContext panel{true, true, false, std::nullopt};
    const KeyContext sign_in_panel{false, true, true, Field{Field::Address}};
    const KeyContext composer{true, false, false, Field{Field::Composer}};
    const KeyContext instructions{true, true, false, Field{Field::Instructions}};
    const KeyContext search{true, true, false, Field{Field::Search}};
    const KeyContext email{true, true, false, Field{Field::Email}};

    // Modifiers have to fit exactly: Ctrl+N makes a group while Ctrl+Shift+N makes an agent. The
    // '?' row passes shift as true because the character itself is typed with it. Rows that expect
    // nothing matter as much as the others, such as '/' in the composer, which has to remain typed
    // text.
    const struct {
        const char* what;
        Key key;
        bool ctrl, shift, alt;
        KeyContext context;
        std::optional<Tap> tap;
    } cases[] = {
        {"Ctrl+K", {U'k'}, true, false, false, signed_in, Tap::Palette{}},
        {"Ctrl+K signed out", {U'k'}, true, false, false, signed_out, std::nullopt},
        {"Ctrl+K in a panel", {U'k'}, true, false, false, panel, Tap::Palette{}},
        {"K alone", {U'k'}, false, false, false, signed_in, std::nullopt},
        {"Ctrl+Shift+N", {U'n'}, true, true, false, signed_in, Tap::NewAgent{}},
        {"Ctrl+N", {U'n'}, true, false, false, signed_in, Tap::NewGroup{}},
        {"Alt+Up", {Up}, false, false, true, signed_in, Tap::Step{-1}},
        {"Alt+Down in the composer", {Down}, false, false, true, composer, Tap::Step{+1}},
        {"Alt+Down in a panel", {Down}, false, false, true, panel, std::nullopt},
        {"Ctrl+1", {Digit, 1}, true, false, false, signed_in, Tap::Place{1}},
        {"Ctrl+9", {Digit, 9}, true, false, false, signed_in, Tap::Place{9}},
        {"Ctrl+0", {U'0'}, true, false, false, signed_in, std::nullopt},
        {"/ with nothing focused", {U'/'}, false, false, false, signed_in, Tap::Write{}},
        {"/ in the composer", {U'/'}, false, false, false, composer, std::nullopt},
        {"?", {U'?'}, false, true, false, signed_in, Tap::Shortcuts{}},
        {"Esc over a panel", {Escape}, false, false, false, panel, Tap::Close{}},
        {"Esc with nothing open", {Escape}, false, false, false, signed_in, Tap::Escape{}},
        {"Esc on the sign-in panel", {Escape}, false, false, false, sign_in_panel, std::nullopt},
        {"Return in the composer", {Return}, false, false, false, composer, Tap::Send{}},
        {"Shift+Return in the composer", {Return}, false, true, false, composer, Tap::NewLine{}},
        {"Return in the instructions", {Return}, false, false, false, instructions, Tap::Create{}},
        {"Shift+Return in the instructions", {Return}, false, true, false, instructions, Tap::NewLine{}},
        {"Return in the palette", {Return}, false, false, false, search, Tap::PaletteEnter{}},
        {"Return in the address field", {Return}, false, false, false, sign_in_panel, Tap::Continue{}},
        {"Return in an e-mail field", {Return}, false, false, false, email, Tap::Invite{}},
        {"Return with nothing focused", {Return}, false, false, false, signed_in, std::nullopt},
        {"Ctrl+Shift+L", {U'l'}, true, true, false, signed_in, Tap::Theme{}},
        {"Ctrl+.", {U'.'}, true, false, false, signed_in, Tap::StopHere{}},
        {"Ctrl+I over a panel", {U'i'}, true, false, false, panel, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(match_shortcut(c.key, c.ctrl, c.shift, c.alt, c.context), c.tap) << c.what;
}

// Modifiers are written in the order Ctrl, Alt, Shift, whatever order the arguments have, and
// letters are shown in upper case. Shift is left out for '?', since the character already implies
// it, and the Digit key is labelled as the whole range 1–9.
TEST(AppShortcuts, LabelsInTheLinuxForm) {
    const struct {
        char32_t key;
        bool ctrl, shift, alt;
        const char* label;
    } cases[] = {
        {U'n', true, true, false, "Ctrl+Shift+N"},    {Up, false, false, true, "Alt+↑"},
        {Digit, true, false, false, "Ctrl+1–9"},      {U'?', false, true, false, "?"},
        {Return, false, true, false, "Shift+Return"}, {Escape, false, false, false, "Esc"},
        {U'/', true, false, false, "Ctrl+/"},         {U'.', true, false, false, "Ctrl+."},
        {Down, true, true, true, "Ctrl+Alt+Shift+↓"},
    };
    for (const auto& c : cases) EXPECT_EQ(key_label(c.key, c.ctrl, c.shift, c.alt), c.label);
    // Each row with a description adds one. Adding or removing a described shortcut means changing
    // the expected number here too.
    int described = 0;
    for (const auto& row : SHORTCUTS) described += row.description.has_value();
    EXPECT_EQ(described, 14);
}

} // namespace
