#pragma once
// Text helpers for what children and the file system hand us: bytes that should be UTF-8 (made
// so with engine::to_utf8_lossy).
#include <cstddef>
#include <string>
#include <string_view>

#include <engine/utf8.hpp>

namespace velmor_client::hosting {

// Unicode White_Space removed at both ends, or at the end only.
std::string trim(std::string_view text);
std::string trim_end(std::string_view text);

// The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string first_chars(std::string_view text, std::size_t count);

} // namespace velmor_client::hosting
