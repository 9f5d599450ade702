#pragma once
// The menu parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::menu {

struct MenuItem {
    bool danger = false;
    bool operator==(const MenuItem&) const = default;
};
dress::Look look(const MenuItem& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::menu
