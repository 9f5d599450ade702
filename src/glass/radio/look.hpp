#pragma once
// The radio parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::radio {

struct Dot {
    bool operator==(const Dot&) const = default;
};
dress::Look look(const Dot& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::radio
