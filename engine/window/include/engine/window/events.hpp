#pragma once
// What the window reports, as plain messages. Positions are physical pixels from the top left.
#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

union SDL_Event;

namespace engine {

class Window;

struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool super = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyInput {
    bool pressed = false;
    bool repeat = false;
    // The key as the layout names it: the character of a character key ("a", "1", "?", " "),
    // else the key's name ("Return", "Escape", "Tab", "Backspace", "Up", "F5", ...).
    std::string logical;
    // The text the key press produced, when it produced one in the same batch of events.
    std::string text;
    // The key's place on the keyboard, independent of the layout (USB usage code) and its name.
    std::uint32_t physical = 0;
    std::string physical_name;
    Modifiers modifiers;
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

struct PointerMoved {
    float x = 0;
    float y = 0;
};

enum class PointerButton { left, middle, right, back, forward, other };

struct PointerButtonInput {
    PointerButton button = PointerButton::left;
    bool pressed = false;
    float x = 0;
    float y = 0;
    int clicks = 1;
};

struct PointerLeft {};

// Scroll amounts in lines; positive y scrolls up/away from the person.
struct WheelInput {
    float x = 0;
    float y = 0;
};

struct TextInput {
    std::string text;
};

// The input method's uncommitted text and its cursor; an empty text ends the composition.
struct ImeEditing {
    std::string text;
    int cursor = 0;
    int length = 0;
};

struct FileDropped {
    std::string path;
};

struct FocusChanged {
    bool focused = false;
};

struct Resized {
    int width = 0; // physical pixels
    int height = 0;
    float scale_factor = 1;
};

struct CloseRequested {};

using WindowEvent = std::variant<KeyInput, PointerMoved, PointerButtonInput, PointerLeft, WheelInput, TextInput,
                                 ImeEditing, FileDropped, FocusChanged, Resized, CloseRequested>;

// The key presses that the program's shortcuts took, in the order of the window's events. Whoever
// takes keys adds them before the UI's input runs in the frame; the UI passes over them (they
// reach neither the focused node nor the Key observers), drops the text each typed, and empties
// the list.
struct TakenKeys {
    std::vector<KeyInput> keys;
};

// Turns a batch of SDL events into messages. A key press directly followed by its text input gets
// that text as well (the text input message is still reported).
std::vector<WindowEvent> translate_events(const std::vector<SDL_Event>& batch, float scale_factor);

// How many of the queued events, from the first, one frame takes: all of them up to and including
// the first key press (with the text input that it typed, which follows it), text input, or
// pointer button press or release. Each of those then meets the state that the ones before it
// left, as if it came in a frame of its own: a shortcut that opens a panel has the panel up, its
// field focused, before the next key arrives.
std::size_t frame_share(const std::vector<SDL_Event>& queued);

// Collects what is waiting, takes one frame's share of it (the rest stays queued for the next
// frame, so the frame loop does not wait) and translates it.
std::vector<WindowEvent> pump_events(const Window& window);

// Waits until an event is queued or the time is up, leaving the event queued for pump_events;
// true when one is waiting. The frame loop's pause between frames in its reactive mode.
bool wait_for_events(std::chrono::milliseconds timeout);

} // namespace engine
