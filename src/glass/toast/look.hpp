#pragma once
// The toast parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>
#include <limits>

namespace velmor_client::glass::toast {

struct Toast {
    float remaining = std::numeric_limits<float>::infinity(); // seconds left; infinity never expires
    bool operator==(const Toast&) const = default;
};
struct Mark {
    bool operator==(const Mark&) const = default;
};
dress::Look look(const Toast& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Mark& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::toast
