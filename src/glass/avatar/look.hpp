#pragma once
// The avatar part and its look: a resting glass disc, the same in every state.
#include "glass/dress/look.hpp"

#include <cstdint>
#include <optional>

namespace velmor_client::glass::avatar {

struct Avatar {
    std::optional<dress::Color> tint; // its own colour, else the palette's avatar fill
    bool stacked = false;             // inside an avatar group: shows the outline
    bool operator==(const Avatar&) const = default;
};

dress::Look look(const Avatar& part, std::uint8_t state, bool checked, const dress::Palette& p);

} // namespace velmor_client::glass::avatar
