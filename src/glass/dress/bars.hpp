#pragma once
// Parts of bars and navigation and their looks: the segmented control with its segments and
// thumb, breadcrumb crumbs, pagination with its page buttons, and the accordion.
#include "glass/dress/look.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace velmor_client::glass {

namespace segmented {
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
} // namespace segmented

namespace breadcrumbs {
struct Crumb {
    std::uint64_t index = 0; // position of its label in the trail
    bool current = false;    // the last label
    bool operator==(const Crumb&) const = default;
};
dress::Look look(const Crumb& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace breadcrumbs

namespace pagination {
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
} // namespace pagination

namespace accordion {
struct Accordion {
    bool multiple = false; // several items may be open at once
    bool operator==(const Accordion&) const = default;
};
dress::Look look(const Accordion& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace accordion

} // namespace velmor_client::glass
