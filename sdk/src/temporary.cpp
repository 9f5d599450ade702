#include "temporary.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_sdk::secret {
namespace fs = std::filesystem;

namespace {

// The digits at the front of `text`, taken off it.
std::optional<long> number(std::string_view& text) {
    std::size_t n = 0;
    long value = 0;
    while (n < text.size() && n < 10 && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
    if (n == 0 || (n < text.size() && text[n] >= '0' && text[n] <= '9')) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

// The writer's process id when `name` is a temporary sibling of a target with this stem:
// "{stem}.tmp{pid}-{n}", or "{stem}.tmp{pid}" as written by builds that kept no counter.
std::optional<pid_t> writer_of(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem)) return std::nullopt;
    name.remove_prefix(stem.size());
    if (!name.starts_with(".tmp")) return std::nullopt;
    name.remove_prefix(4);
    auto pid = number(name);
    if (!pid || *pid <= 0) return std::nullopt;
    if (!name.empty()) {
        if (name.front() != '-') return std::nullopt;
        name.remove_prefix(1);
        if (!number(name) || !name.empty()) return std::nullopt;
    }
    return static_cast<pid_t>(*pid);
}

bool gone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

fs::path temporary_for(const fs::path& target) {
    static std::atomic<unsigned long> counter{0};
    fs::path temp = target;
    temp.replace_extension("tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    return temp;
}

void remove_stale_temporaries(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string stem = target.stem().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto writer = writer_of(it->path().filename().native(), stem);
        if (!writer || !gone(*writer)) continue;
        // Only plain files: a folder or a link of that name is not ours.
        std::error_code kind;
        if (it->symlink_status(kind).type() != fs::file_type::regular) continue;
        ::unlink(it->path().c_str());
    }
}

} // namespace velmor_sdk::secret
