#pragma once
// The overlay parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::overlay {

// The panel holds the spring state from which it restarts whenever its stage shows or hides.
struct Panel {
    dress::Spring entry;
    bool operator==(const Panel&) const = default;
};
struct Scrim {
    bool operator==(const Scrim&) const = default;
};
struct Shut {
    bool operator==(const Shut&) const = default;
};
dress::Look look(const Panel& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Scrim& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Shut& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::overlay
