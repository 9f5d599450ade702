#pragma once
// Addresses as people type and servers give them.
#include <string_view>

namespace velmor_sdk {

// The address without any "/" at its end: "https://x//" gives "https://x", "/" gives "".
std::string_view without_trailing_slashes(std::string_view address);

} // namespace velmor_sdk
