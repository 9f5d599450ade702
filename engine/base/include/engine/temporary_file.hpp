#pragma once
// The temporary siblings every writer of ours goes through before it renames them over the target,
// and the clearing of those whose writer is gone: a writer killed between writing and renaming
// leaves one behind, and no later write would ever replace it.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// "{stem}.tmp{pid}-{n}" beside the target: unique per process and per write, so two targets that
// share a stem (a.json, a.token), two threads or two processes never share a temporary file.
inline std::filesystem::path temporary_for(const std::filesystem::path& target) {
    static std::atomic<unsigned long> counter{0};
    std::filesystem::path temp = target;
    temp.replace_extension("tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    return temp;
}

namespace detail {

// The digits at the front of `text`, taken off it.
inline std::optional<long> leading_number(std::string_view& text) {
    std::size_t n = 0;
    long value = 0;
    while (n < text.size() && n < 10 && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
    if (n == 0 || (n < text.size() && text[n] >= '0' && text[n] <= '9')) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

// The pid of "{pid}-{n}" or "{pid}" (`counted` false: "{pid}" only), the whole of `text`.
inline std::optional<pid_t> pid_of(std::string_view text, bool counted) {
    auto pid = leading_number(text);
    if (!pid || *pid <= 0) return std::nullopt;
    if (!text.empty()) {
        if (!counted || text.front() != '-') return std::nullopt;
        text.remove_prefix(1);
        if (!leading_number(text) || !text.empty()) return std::nullopt;
    }
    return static_cast<pid_t>(*pid);
}

} // namespace detail

// The writing process's id when `name` is one of our temporary files: "{stem}.tmp{pid}-{n}", or
// as earlier builds named them, "{stem}.tmp{pid}" and "{name}.partial-{pid}". With `stem`, only
// the temporary files of targets with that stem count.
inline std::optional<pid_t> writer_of(std::string_view name, std::optional<std::string_view> stem = std::nullopt) {
    if (stem) {
        if (!name.starts_with(*stem) || !name.substr(stem->size()).starts_with(".tmp")) return std::nullopt;
        return detail::pid_of(name.substr(stem->size() + 4), true);
    }
    if (const auto at = name.rfind(".tmp"); at != std::string_view::npos && at > 0)
        if (auto pid = detail::pid_of(name.substr(at + 4), true)) return pid;
    if (const auto at = name.rfind(".partial-"); at != std::string_view::npos && at > 0)
        return detail::pid_of(name.substr(at + 9), false);
    return std::nullopt;
}

// Removes from `folder` (not below it) the temporary files of writers that are no longer running,
// those of targets with `stem` only when it is given. A file whose writer's id belongs to a
// running process stays, whatever that process is now: an id the system gave again to another
// program cannot be told from a writer at work, and a file kept too long costs less than one
// taken from under its writer. Only plain files go; every failure is ignored.
inline void remove_stale_temporaries(const std::filesystem::path& folder,
                                     std::optional<std::string_view> stem = std::nullopt) {
    namespace fs = std::filesystem;
    const auto gone = [](pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; };
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto writer = writer_of(it->path().filename().native(), stem);
        if (!writer || !gone(*writer)) continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() != fs::file_type::regular) continue;
        ::unlink(it->path().c_str());
    }
}

} // namespace engine
