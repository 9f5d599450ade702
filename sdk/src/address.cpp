#include <velmor_sdk/address.hpp>

namespace velmor_sdk {

std::string_view without_trailing_slashes(std::string_view address) {
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    return address;
}

} // namespace velmor_sdk
