#pragma once
// The dropzone parts and their looks.
#include "glass/dress/look.hpp"

#include <cstdint>

namespace velmor_client::glass::dropzone {

struct Dropzone {
    bool file_over = false; // a dragged file is over the window
    bool operator==(const Dropzone&) const = default;
};
dress::Look look(const Dropzone& part, std::uint8_t state, bool checked, const dress::Palette& p);
} // namespace velmor_client::glass::dropzone
