#pragma once
// The row parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::row {

struct Row {
    bool selected = false;
    bool operator==(const Row&) const = default;
};
dress::Look look(const Row& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::row
