// Where settings live, and the lock that serialises edits of one settings file.
#include <velmor_sdk/settings.hpp>

#include <velmor/build_info.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velmor_sdk::settings {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> home() {
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return fs::path(found->pw_dir);
    return std::nullopt;
}

// The app's folder in the base directory named by `variable`, else by `fallback` in the home folder.
fs::path in_base_dir(const fs::path& home, const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    // A relative base directory is invalid and ignored, as the base-directory rules say.
    fs::path base = xdg && *xdg == '/' ? fs::path(xdg) : home / fallback;
    return base / velmor_build::app_id;
}

} // namespace

fs::path dir() {
    if (const char* v = std::getenv("VELMOR_HOME"); v && *v) return fs::path(v);
    if (auto h = home()) return in_base_dir(*h, "XDG_CONFIG_HOME", ".config");
    return fs::path(".") / ".velmor";
}

fs::path cache_dir() {
    if (auto h = home()) return in_base_dir(*h, "XDG_CACHE_HOME", ".cache");
    return {};
}

Lock::Lock(Lock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

Lock& Lock::operator=(Lock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Lock::~Lock() {
    if (fd_ >= 0) ::close(fd_);
}

engine::expected<Lock, IoError> lock(const fs::path& settings_file) {
    fs::path parent = settings_file.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) return engine::unexpected(IoError::from_errno(ec.value()));
    }
    fs::path file = settings_file;
    file.replace_extension("lock");
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return engine::unexpected(IoError::from_errno(errno));
    // flock binds the open file, not the process: a second open in this process waits too.
    int rc;
    do rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int code = errno;
        ::close(fd);
        return engine::unexpected(IoError::from_errno(code));
    }
    return Lock(fd, std::move(file));
}

} // namespace velmor_sdk::settings
