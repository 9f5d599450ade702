/*
 * Leaves the Unicode work to the engine and checks header values byte by byte.
 */
#include "text.hpp"

#include <engine/unicode.hpp>

namespace velmor_sdk::text {

bool valid_utf8(std::string_view s) { return engine::unicode::valid_utf8(s); }

std::string_view trim(std::string_view s) { return engine::unicode::trim_white_space(s); }

bool header_safe(std::string_view value) {
    // Unsigned, so bytes from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : value)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    return true;
}

} // namespace velmor_sdk::text
