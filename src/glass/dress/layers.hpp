#pragma once
// Parts of layers and popovers and their looks: the disclosure sheet, the menu row, the overlay's
// close control, panel and scrim, and the tooltip bubble.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass {

namespace disclosure {
struct Sheet {
    bool operator==(const Sheet&) const = default;
};
dress::Look look(const Sheet& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace disclosure

namespace menu {
struct MenuItem {
    bool danger = false;
    bool operator==(const MenuItem&) const = default;
};
dress::Look look(const MenuItem& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace menu

namespace overlay {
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
} // namespace overlay

namespace tooltip {
struct Bubble {
    bool shown = false; // wanted now: it fades in and rises into place
    bool operator==(const Bubble&) const = default;
};
dress::Look look(const Bubble& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace tooltip

} // namespace velmor_client::glass
