#pragma once
// Reading a whole small file (settings, a token, a saved sign-in) with the system's own error for
// any failure.
#include <velmor_sdk/io_error.hpp>

#include <engine/expected.hpp>

#include <cstddef>
#include <filesystem>
#include <string>

namespace velmor_sdk {

// Far above any file this library reads, far below what would hurt to hold.
inline constexpr std::size_t file_limit = 4u << 20;

// The file's bytes; a missing file is an error of kind NotFound. Only a regular file of at most
// `limit` bytes is read: a FIFO, a device or a folder in its place is refused at once, never
// waited on, with a sentence naming the file.
engine::expected<std::string, IoError> read_file(const std::filesystem::path& path, std::size_t limit = file_limit);

} // namespace velmor_sdk
