#pragma once
// The field parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::field {

struct Well {
    bool invalid = false; // set by whoever builds the well
    bool focused = false; // the input focus lies inside the well
    bool operator==(const Well&) const = default;
};
dress::Look look(const Well& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::field
