#pragma once
// Parts of buttons and choices and their looks: button, toggle button, switch track and knob,
// checkbox tick, radio dot and list row.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass {

namespace button {
inline constexpr std::uint8_t PRIMARY = 0, SECONDARY = 1, QUIET = 2, DANGER = 3; // 3 and above: danger
struct Button {
    std::uint8_t lift = 0; // bit 0: the button rises and grows under the pointer (the dock's)
    std::uint8_t variant = SECONDARY;
    bool operator==(const Button&) const = default;
};
dress::Look look(const Button& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace button

namespace toggle_button {
struct ToggleButton {
    bool operator==(const ToggleButton&) const = default;
};
dress::Look look(const ToggleButton& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace toggle_button

namespace switch_ {
struct Track {
    bool operator==(const Track&) const = default;
};
struct Knob {
    bool operator==(const Knob&) const = default;
};
dress::Look look(const Track& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Knob& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace switch_

namespace checkbox {
struct Tick {
    bool operator==(const Tick&) const = default;
};
dress::Look look(const Tick& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace checkbox

namespace radio {
struct Dot {
    bool operator==(const Dot&) const = default;
};
dress::Look look(const Dot& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace radio

namespace row {
struct Row {
    bool selected = false;
    bool operator==(const Row&) const = default;
};
dress::Look look(const Row& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace row

} // namespace velmor_client::glass
