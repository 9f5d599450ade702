/*
 * Declares the two stepper parts and the progress value each carries, which their look functions
 * turn into paint.
 */
#pragma once
// The stepper parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::stepper {

// A step before the current index gets DONE, the one at it CURRENT, later ones UPCOMING; disc and
// line share these values.
inline constexpr std::uint8_t DONE = 0, CURRENT = 1, UPCOMING = 2;
struct Disc {
    std::uint8_t state = DONE;
    bool operator==(const Disc&) const = default;
};
struct Line {
    std::uint8_t state = DONE;
    bool operator==(const Line&) const = default;
};
dress::Look look(const Disc& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Line& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::stepper
