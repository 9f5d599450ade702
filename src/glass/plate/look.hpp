#pragma once
// The glass plate and its look. The views set a plate's colours to mark a selected choice or to
// tint a shell; absent colours take the look's defaults.
#include "glass/dress/look.hpp"

#include <cstdint>
#include <optional>

namespace velmor_client::glass::plate {

struct Plate {
    std::optional<dress::Color> tint;
    std::optional<dress::Color> edge;
    std::optional<dress::Color> ink;
    bool operator==(const Plate&) const = default;
};
dress::Look look(const Plate& part, std::uint8_t state, bool checked, const dress::Palette& p);

} // namespace velmor_client::glass::plate
