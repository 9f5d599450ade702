/*
 * Declares two parts without data, whose types alone pick the look.
 */
#pragma once
// The banner parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::banner {

// With no fields, two banners compare equal; the flare works the same way.
struct Banner {
    bool operator==(const Banner&) const = default;
};
struct Flare {
    bool operator==(const Flare&) const = default;
};
dress::Look look(const Banner& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Flare& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::banner
