/*
 * Buffers bytes on their way to a file descriptor and swaps the finished file over its target. The
 * callback given to replace_whole fills the sink through put, which flushes whenever the buffer is
 * full; replace_whole flushes the remainder. The first write error sticks in the sink, so one
 * check after the last flush covers the whole file.
 */
#include "file_sink.hpp"

#include <engine/temporary_file.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine {

void FileSink::flush() {
    std::string_view bytes(buffer.data(), used);
    used = 0;
    while (!bytes.empty() && error == 0) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else if (n == 0) error = ENOSPC;
        else bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void FileSink::put(const char* data, std::size_t size) {
    while (size > 0 && error == 0) {
        const std::size_t n = std::min(size, buffer.size() - used);
        std::memcpy(buffer.data() + used, data, n);
        used += n;
        data += n;
        size -= n;
        // Flushing at once leaves room for the next pass; with a full buffer n would be 0 and the
        // loop would never end.
        if (used == buffer.size()) flush();
    }
}

expected<void, std::string> replace_whole(const std::filesystem::path& path,
                                          const std::function<bool(FileSink&)>& write) {
    remove_stale_temporaries(path.parent_path(), path.stem().native());
    const std::filesystem::path temp = temporary_for(path);
    auto sink = std::make_unique<FileSink>();
    sink->fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (sink->fd < 0) return unexpected(std::string(std::strerror(errno)));
    auto fail = [&](std::string why, bool open) {
        if (open) ::close(sink->fd);
        ::unlink(temp.c_str());
        return unexpected(std::move(why));
    };
    const bool encoded = write(*sink);
    sink->flush();
    if (sink->error != 0) return fail(std::strerror(sink->error), true);
    if (!encoded) return fail("", true);
    // Closing can still report a write error, so the rename waits for its result.
    if (::close(sink->fd) != 0) return fail(std::strerror(errno), false);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno), false);
    return {};
}

} // namespace engine
