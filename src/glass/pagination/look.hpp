#pragma once
// The pagination parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::pagination {

struct Pagination {
    std::uint32_t page = 1; // 1-based; 0 reads as 1
    std::uint32_t pages = 1;
    bool operator==(const Pagination&) const = default;
};
// One page button: the page pressing it selects. The current page's button is checked.
struct Turn {
    std::uint32_t page = 0;
    bool operator==(const Turn&) const = default;
};
dress::Look look(const Pagination& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Turn& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::pagination
