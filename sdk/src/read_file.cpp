#include "read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmor_sdk {

namespace {

IoError not_regular(const std::filesystem::path& path) {
    return IoError::invalid_data(path.string() + " is not a regular file, so it was not read");
}

IoError too_large(const std::filesystem::path& path, std::size_t limit) {
    return IoError::invalid_data(path.string() + " is larger than " + std::to_string(limit >> 20) +
                                 " MiB, so it was not read");
}

} // namespace

engine::expected<std::string, IoError> read_file(const std::filesystem::path& path, std::size_t limit) {
    // Looked at before opening, since opening some devices already does something; and again on
    // the open file, which is what is read. Without blocking, a FIFO's open returns at once.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return engine::unexpected(IoError::from_errno(errno));
    if (S_ISDIR(before.st_mode)) return engine::unexpected(IoError::from_errno(EISDIR));
    if (!S_ISREG(before.st_mode)) return engine::unexpected(not_regular(path));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return engine::unexpected(IoError::from_errno(errno));
    auto fail = [fd](IoError e) {
        ::close(fd);
        return engine::unexpected(std::move(e));
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return fail(IoError::from_errno(errno));
    if (!S_ISREG(opened.st_mode)) return fail(not_regular(path));
    if (opened.st_size < 0 || static_cast<std::uint64_t>(opened.st_size) > limit) return fail(too_large(path, limit));

    std::string content;
    content.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(IoError::from_errno(errno));
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (content.size() + static_cast<std::size_t>(n) > limit) return fail(too_large(path, limit));
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

} // namespace velmor_sdk
