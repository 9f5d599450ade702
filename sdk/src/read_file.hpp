#pragma once
// Reading a whole small file (settings, a token) with the system's own error for any failure.
#include <velmor_sdk/io_error.hpp>

#include <engine/expected.hpp>

#include <filesystem>
#include <string>

namespace velmor_sdk {

// The file's bytes; a missing file is an error of kind NotFound.
engine::expected<std::string, IoError> read_file(const std::filesystem::path& path);

} // namespace velmor_sdk
