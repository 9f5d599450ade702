#pragma once
// The toggle button parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::toggle_button {

struct ToggleButton {
    bool operator==(const ToggleButton&) const = default;
};
dress::Look look(const ToggleButton& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::toggle_button
