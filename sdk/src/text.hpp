#pragma once
// Small text helpers shared inside the library: Unicode white space and UTF-8 checks.
#include <string>
#include <string_view>

namespace velmor_sdk::text {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool valid_utf8(std::string_view bytes);
// Removes every Unicode White_Space character from both ends of UTF-8 text.
std::string_view trim(std::string_view s);
// True when the value may stand in a header: no control character but tab, no DEL.
bool header_safe(std::string_view value);

} // namespace velmor_sdk::text
