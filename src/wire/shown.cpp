#include "wire/shown.hpp"

#include <engine/utf8.hpp>

namespace velmor_client::wire {

std::string shown(std::string_view text) {
    constexpr std::size_t most = 48;
    std::size_t cut = text.size();
    if (cut > most) {
        // Never end inside a character: the line is shown to the person and must stay UTF-8.
        cut = engine::utf8_char_start(text, most);
    }
    std::string out;
    for (char c : text.substr(0, cut)) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7f) ? '?' : c;
    }
    if (cut < text.size()) out += "...";
    return out;
}

} // namespace velmor_client::wire
