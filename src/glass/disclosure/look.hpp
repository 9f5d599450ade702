#pragma once
// The disclosure parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::disclosure {

struct Sheet {
    bool operator==(const Sheet&) const = default;
};
dress::Look look(const Sheet& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::disclosure
