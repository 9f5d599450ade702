#pragma once
// The button parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::button {

inline constexpr std::uint8_t PRIMARY = 0, SECONDARY = 1, QUIET = 2, DANGER = 3; // 3 and above: danger
struct Button {
    std::uint8_t lift = 0; // bit 0: the button rises and grows under the pointer (the dock's)
    std::uint8_t variant = SECONDARY;
    bool operator==(const Button&) const = default;
};
dress::Look look(const Button& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::button
