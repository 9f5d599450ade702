#pragma once
// The card's parts and their looks: the card, which may lift under the pointer, and its foot strip.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::card {

struct Card {
    bool lifts = false; // rises and takes the raised shadows while hovered or pressed
    bool operator==(const Card&) const = default;
};
struct Foot {
    bool operator==(const Foot&) const = default;
};
dress::Look look(const Card& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Foot& part, std::uint8_t state, bool checked, const dress::Palette& p);

} // namespace velmor_client::glass::card
