#pragma once
// Text helpers for what children and the file system hand us: bytes that should be UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmor_client::hosting {

// Decodes bytes as UTF-8, each invalid sequence replaced by U+FFFD (as many as a strict decoder
// finds: the maximal subparts of ill-formed sequences).
std::string utf8_lossy(std::string_view bytes);

// Unicode White_Space removed at both ends, or at the end only.
std::string trim(std::string_view text);
std::string trim_end(std::string_view text);

// The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string first_chars(std::string_view text, std::size_t count);

} // namespace velmor_client::hosting
