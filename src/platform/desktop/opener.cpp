/*
 * Opens a web address by starting xdg-open directly and waiting for it to end. open_command
 * filters the address and returns an empty command for a refused one, which open_url then does not
 * run. The caller of open_url is blocked until the child exits.
 */
#include "platform/desktop/opener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

extern char** environ;

namespace velmor_client::platform::desktop {

namespace {
bool starts_with_scheme(const std::string& address, const std::string& scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
}
} // namespace

std::vector<std::string> open_command(const std::string& address) {
    if (!starts_with_scheme(address, "http://") && !starts_with_scheme(address, "https://")) return {};
    // xdg-open takes no "--"; an address that begins with its scheme cannot pass for an option.
    return {"xdg-open", address};
}

int run_and_wait(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers borrow from `argv`, which outlives the spawn.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait while the child still runs; giving up then would leave it
    // unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void open_url(const std::string& address) {
    const auto command = open_command(address);
    if (!command.empty()) (void)run_and_wait(command);
}

} // namespace velmor_client::platform::desktop
