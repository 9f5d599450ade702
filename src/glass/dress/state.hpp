#pragma once
// A part's interaction state: the four codes the looks know, the explicit override a sample may
// carry, and the precedence that turns what the state source reports into one code.
#include <cstdint>
#include <optional>

namespace velmor_client::glass::dress {

inline constexpr std::uint8_t REST = 0;
inline constexpr std::uint8_t HOVERED = 1;
inline constexpr std::uint8_t PRESSED = 2;
inline constexpr std::uint8_t DISABLED = 3;

// An explicit state code on the state source; it overrides hover, press and the disabled marker.
struct State {
    std::uint8_t code = REST;
    bool operator==(const State&) const = default;
};

// What the state source of a part reports: the part itself when it carries the hover flag, else
// the nearest ancestor that does. `found` false means no such entity exists.
struct PartState {
    bool found = false;
    bool hovered = false;
    bool pressed = false;
    bool disabled = false;
    bool checked = false;
    std::optional<std::uint8_t> explicit_state;
};

// A code the looks have no row for rests, so every per-state table is indexed in range.
constexpr std::uint8_t known_state(std::uint8_t code) { return code < 4 ? code : REST; }

// The pointer is over the part or pressing it. A code the looks have no row for is neither.
constexpr bool under_pointer(std::uint8_t code) { return code == HOVERED || code == PRESSED; }

// Explicit state, then disabled, then pressed, then hovered, then rest.
constexpr std::uint8_t state_code(const PartState& s) {
    if (!s.found) return REST;
    if (s.explicit_state) return known_state(*s.explicit_state);
    if (s.disabled) return DISABLED;
    if (s.pressed) return PRESSED;
    return s.hovered ? HOVERED : REST;
}

// Checked is read from the same entity as the state; without a state source nothing is checked.
constexpr bool state_checked(const PartState& s) { return s.found && s.checked; }

} // namespace velmor_client::glass::dress
