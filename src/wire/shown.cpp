#include "wire/shown.hpp"

namespace velmor_client::wire {

std::string shown(std::string_view text) {
    constexpr std::size_t most = 48;
    std::string out;
    for (char c : text.substr(0, most)) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7f) ? '?' : c;
    }
    if (text.size() > most) out += "...";
    return out;
}

} // namespace velmor_client::wire
