#pragma once
// The tooltip parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::tooltip {

struct Bubble {
    bool shown = false; // wanted now: it fades in and rises into place
    bool operator==(const Bubble&) const = default;
};
dress::Look look(const Bubble& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::tooltip
