/*
 * Reads a regular file through the engine and restates its faults as IoError: system errors keep
 * their errno, and a wrong file type or excess size becomes invalid data naming the path.
 */
#include "read_file.hpp"

#include <engine/regular_file.hpp>

#include <cerrno>

namespace velmor_sdk {

engine::expected<std::string, IoError> read_file(const std::filesystem::path& path, std::size_t limit) {
    auto read = engine::read_regular(path, limit);
    if (read) return std::move(*read);
    switch (read.error().kind) {
    case engine::FileFault::Kind::System: return engine::unexpected(IoError::from_errno(read.error().error));
    case engine::FileFault::Kind::NotRegular:
        return engine::unexpected(
            IoError::invalid_data(path.string() + " is not a regular file, so it was not read"));
    // The shift turns bytes into whole MiB: the default 4u << 20 shows as 4.
    case engine::FileFault::Kind::TooLarge:
        return engine::unexpected(IoError::invalid_data(path.string() + " is larger than " +
                                                        std::to_string(limit >> 20) + " MiB, so it was not read"));
    }
    return engine::unexpected(IoError::from_errno(EIO));
}

} // namespace velmor_sdk
