/*
 * Trims text or cuts it to a number of characters, returning owned copies that don't depend on the
 * caller's buffer.
 */
#include "hosting/text.hpp"

#include <engine/unicode.hpp>
#include <engine/utf8.hpp>

namespace velmor_client::hosting {

std::string trim_end(std::string_view s) { return std::string(engine::unicode::trim_white_space_end(s)); }

std::string trim(std::string_view s) { return std::string(engine::unicode::trim_white_space(s)); }

std::string first_chars(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    // Steps by whole characters: "éa" with count 1 stops at byte 2, never inside the "é".
    for (std::size_t k = 0; k < count && i < s.size(); ++k) i += engine::decode_utf8(s, i).length;
    return std::string(s.substr(0, i));
}

} // namespace velmor_client::hosting
