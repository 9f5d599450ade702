/*
 * Declares the switch's two marker parts, which hold no data: whether the switch is checked or
 * pressed reaches their looks as arguments.
 */
#pragma once
// The switch parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::switch_ {

struct Track {
    bool operator==(const Track&) const = default;
};
struct Knob {
    bool operator==(const Knob&) const = default;
};
dress::Look look(const Track& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Knob& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::switch_
