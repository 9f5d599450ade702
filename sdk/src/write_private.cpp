// The owner-only atomic file writer: temporary sibling, 0600, all bytes, fsync, rename.
#include <engine/temporary_file.hpp>

#include <velmor_sdk/secret.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmor_sdk::secret {
namespace fs = std::filesystem;

namespace {

engine::expected<void, IoError> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return engine::unexpected(IoError::from_errno(errno));
        if (n == 0) return engine::unexpected(IoError::other("failed to write whole buffer"));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Makes the rename itself durable; a folder that cannot be opened or synced changes nothing for
// the reader, so this is best effort.
void sync_folder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

engine::expected<void, IoError> write_private(const fs::path& path, std::string_view bytes) {
    fs::path parent = path.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) return engine::unexpected(IoError::from_errno(ec.value()));
    }
    // Those of killed writers are owner-only but may hold a token.
    engine::remove_stale_temporaries(parent, path.stem().native());
    fs::path temp = engine::temporary_for(path);
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return engine::unexpected(IoError::from_errno(errno));
    auto abandon = [&](IoError e) {
        ::close(fd);
        ::unlink(temp.c_str());
        return engine::unexpected(std::move(e));
    };
    // The creation mode passes through the umask; set it outright so no mask can widen or
    // narrow it.
    if (::fchmod(fd, 0600) != 0) return abandon(IoError::from_errno(errno));
    if (auto written = write_all(fd, bytes); !written) return abandon(std::move(written).error());
    if (::fsync(fd) != 0) return abandon(IoError::from_errno(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(IoError::from_errno(errno));
    ::close(fd);
    sync_folder(parent);
    return {};
}

} // namespace velmor_sdk::secret
