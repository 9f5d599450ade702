#pragma once
// The badge parts and their looks.
#include "glass/alert/look.hpp"
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::badge {

struct Badge {
    alert::Tone tone = alert::Tone::Plain;
    bool operator==(const Badge&) const = default;
};
dress::Look look(const Badge& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::badge
