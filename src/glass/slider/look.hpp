#pragma once
// The slider parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::slider {

struct Knob {
    bool operator==(const Knob&) const = default;
};
dress::Look look(const Knob& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::slider
