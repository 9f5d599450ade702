/*
 * Picks one display name from up to three sources. computer() does the reading, from the
 * environment, /etc/machine-info and gethostname, and leaves a source empty when it gave nothing
 * usable; computer_from() then ranks them without touching the system. Text that is not valid
 * UTF-8 is refused from the first two sources but repaired in the host name, the last one before
 * the fixed text.
 */
#include "hosting/computer.hpp"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hosting/text.hpp"

namespace velmor_client::hosting {

namespace {

// The value of a shell-style assignment's right side: quotes removed, escapes in double quotes
// and outside quotes taken literally.
std::string unquote(std::string_view v) {
    // Inside single quotes a backslash is an ordinary character; elsewhere it is dropped and the
    // next character kept, so a\#b gives a#b. A bare # outside quotes ends the value, even in the
    // middle of a word.
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (quote == '\'') {
            if (c == '\'') quote = 0;
            else out += c;
        } else if (c == '\\' && i + 1 < v.size()) {
            out += v[++i];
        } else if (quote == '"') {
            if (c == '"') quote = 0;
            else out += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '#') {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> pretty_hostname(std::string_view text) {
    std::optional<std::string> found;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        auto t = trim(line);
        constexpr std::string_view key = "PRETTY_HOSTNAME=";
        if (t.rfind(key, 0) != 0) continue;
        auto value = trim(unquote(std::string_view(t).substr(key.size())));
        // The last assignment in the file wins, and a later empty one clears an earlier name.
        found = value.empty() ? std::nullopt : std::optional<std::string>(value);
    }
    return found;
}

std::string computer_from(const std::optional<std::string>& env, const std::optional<std::string>& machine_info,
                          const std::optional<std::string>& host_name) {
    std::string name;
    if (env && !env->empty() && engine::to_utf8_lossy(*env) == *env) {
        name = *env;
    } else if (machine_info) {
        name = *machine_info;
    } else if (host_name) {
        name = *host_name;
        constexpr std::string_view local = ".local";
        // Repeated endings all go: desk.local.local becomes desk.
        while (name.size() >= local.size() && name.compare(name.size() - local.size(), local.size(), local) == 0)
            name.resize(name.size() - local.size());
    } else {
        name = "This computer";
    }
    return first_chars(name, 100);
}

std::string computer() {
    std::optional<std::string> env;
    if (const char* v = std::getenv("COMPUTERNAME")) env = v;
    std::optional<std::string> pretty;
    if (std::ifstream file{"/etc/machine-info"}) {
        std::stringstream text;
        text << file.rdbuf();
        if (auto p = pretty_hostname(text.str()); p && engine::to_utf8_lossy(*p) == *p) pretty = p;
    }
    std::optional<std::string> host;
    char buffer[HOST_NAME_MAX + 1] = {};
    // The last byte of the zeroed buffer is never written, so the text is terminated even when a
    // long name is cut.
    if (gethostname(buffer, sizeof buffer - 1) == 0) {
        auto h = trim(engine::to_utf8_lossy(buffer));
        if (!h.empty()) host = h;
    }
    return computer_from(env, pretty, host);
}

} // namespace velmor_client::hosting
