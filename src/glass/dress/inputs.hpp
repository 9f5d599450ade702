#pragma once
// Parts of the input widgets and their looks: the text-field well, the slider knob, the stepper's
// disc and line, and the file drop zone.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass {

namespace field {
struct Well {
    bool invalid = false; // set by whoever builds the well
    bool focused = false; // the input focus lies inside the well
    bool operator==(const Well&) const = default;
};
dress::Look look(const Well& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace field

namespace slider {
struct Knob {
    bool operator==(const Knob&) const = default;
};
dress::Look look(const Knob& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace slider

namespace stepper {
inline constexpr std::uint8_t DONE = 0, CURRENT = 1, UPCOMING = 2;
struct Disc {
    std::uint8_t state = DONE;
    bool operator==(const Disc&) const = default;
};
struct Line {
    std::uint8_t state = DONE;
    bool operator==(const Line&) const = default;
};
dress::Look look(const Disc& part, std::uint8_t state, bool checked, const dress::Palette& p);
dress::Look look(const Line& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace stepper

namespace dropzone {
struct Dropzone {
    bool file_over = false; // a dragged file is over the window
    bool operator==(const Dropzone&) const = default;
};
dress::Look look(const Dropzone& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace dropzone

} // namespace velmor_client::glass
