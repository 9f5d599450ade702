#pragma once
// The parts of progress bars and level meters and their looks: the recessed groove and the accent
// bar inside it. Neither depends on the state.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::progress {

struct Groove {
    bool operator==(const Groove&) const = default;
};
struct Bar {
    bool operator==(const Bar&) const = default;
};

dress::Look look(const Groove& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Bar& part, std::uint8_t state, bool checked, const dress::Palette& p);

} // namespace velmor_client::glass::progress
