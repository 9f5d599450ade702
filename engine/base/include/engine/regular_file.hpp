#pragma once
// Reading a whole file that must be a regular one. A FIFO, a device or a folder put where a file
// is expected is refused at once, never waited on: opening a FIFO for reading blocks until a
// writer comes, and reading a device may never end.
#include <engine/expected.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

struct FileFault {
    enum class Kind { System, NotRegular, TooLarge };
    Kind kind = Kind::System;
    int error = 0; // the system's error number, for Kind::System
};

// The file's bytes, when it is a regular file of at most `limit` bytes.
inline expected<std::string, FileFault> read_regular(const std::filesystem::path& path, std::size_t limit) {
    using Kind = FileFault::Kind;
    // Looked at before opening, since opening some devices already does something; and again on
    // the open file, which is what is read. Without blocking, a FIFO's open returns at once.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return unexpected(FileFault{Kind::System, errno});
    if (S_ISDIR(before.st_mode)) return unexpected(FileFault{Kind::System, EISDIR});
    if (!S_ISREG(before.st_mode)) return unexpected(FileFault{Kind::NotRegular});
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return unexpected(FileFault{Kind::System, errno});
    auto fail = [fd](FileFault fault) {
        ::close(fd);
        return unexpected(fault);
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return fail({Kind::System, errno});
    if (!S_ISREG(opened.st_mode)) return fail({Kind::NotRegular});
    if (opened.st_size < 0 || static_cast<std::uint64_t>(opened.st_size) > limit) return fail({Kind::TooLarge});

    std::string content;
    content.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail({Kind::System, errno});
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (content.size() + static_cast<std::size_t>(n) > limit) return fail({Kind::TooLarge});
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

} // namespace engine
