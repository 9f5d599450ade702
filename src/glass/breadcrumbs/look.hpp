#pragma once
// The breadcrumbs parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::breadcrumbs {

struct Crumb {
    std::uint64_t index = 0; // position of its label in the trail
    bool current = false;    // the last label
    bool operator==(const Crumb&) const = default;
};
dress::Look look(const Crumb& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::breadcrumbs
