#pragma once
// The accordion parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::accordion {

struct Accordion {
    bool multiple = false; // several items may be open at once
    bool operator==(const Accordion&) const = default;
};
dress::Look look(const Accordion& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::accordion
