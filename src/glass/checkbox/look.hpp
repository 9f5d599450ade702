#pragma once
// The checkbox parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::checkbox {

struct Tick {
    bool operator==(const Tick&) const = default;
};
dress::Look look(const Tick& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::checkbox
