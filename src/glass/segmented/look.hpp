#pragma once
// The segmented parts and their looks.
#include "glass/dress/look.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace velmor_client::glass::segmented {

struct SegmentedControl {
    bool operator==(const SegmentedControl&) const = default;
};
struct Segment {
    bool operator==(const Segment&) const = default;
};
// Where the thumb was last placed: left, top, right, bottom in logical px from the control's top
// left corner; absent until first placed.
struct Thumb {
    std::optional<std::array<float, 4>> placed;
    bool operator==(const Thumb&) const = default;
};
dress::Look look(const SegmentedControl& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Segment& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Thumb& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::segmented
