// Runs the client as a child process with its output in files.
#include <velmor_test/program.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace velmor_test {

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, not an error.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Without the variable, or with it empty, the path comes from the running test binary, two levels
// up: /b/tests/x leads to /b/velmor-client.
fs::path client_program() {
    const char* build = std::getenv("VELMOR_BUILD_DIR");
    return build && *build ? fs::path(build) / "velmor-client"
                           : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "velmor-client";
}

Ran run_program(const fs::path& program, const fs::path& dir, const std::vector<std::string>& options,
                const std::string& video, const std::vector<std::string>& more) {
    // This is the child's whole environment. Nothing else of the test's own gets through, so the
    // user's home and settings stay out of the run.
    std::vector<std::string> env = {
        "HOME=" + (dir / "home").string(),
        "VELMOR_HOME=" + (dir / "home" / ".velmor").string(),
        "XDG_CONFIG_HOME=" + (dir / "home" / ".config").string(),
        "SDL_VIDEODRIVER=" + video,
        "VELMOR_UPDATES=off",
        "VELMOR_TOKEN_STORE=file",
        // No desktop to talk to: no session bus, no display.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string(),
        "PATH=/usr/bin:/bin",
    };
    if (const char* ld = std::getenv("LD_LIBRARY_PATH")) env.push_back(std::string("LD_LIBRARY_PATH=") + ld);
    env.insert(env.end(), more.begin(), more.end());
    std::vector<std::string> args = {program.string()};
    args.insert(args.end(), options.begin(), options.end());
    // These arrays point into the strings of `args` and `env`, so neither vector may change from
    // here until the spawn.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // With files in place of pipes, the child can't block on a full pipe while the loop below only
    // waits for it to end.
    const fs::path out = dir / "stdout", err = dir / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Ran ran;
    if (spawned != 0) {
        ADD_FAILURE() << "could not start " << program;
        return ran;
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG, waitpid() gives 0 as long as the child runs. Past the limit the child is
    // killed and then waited for without WNOHANG, so no zombie is left.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end in time";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal, the timeout's SIGKILL included, has no exit code, so `status`
    // keeps its initial value. What it wrote up to then is still read.
    if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    ran.out = read_all(out);
    ran.err = read_all(err);
    return ran;
}

} // namespace velmor_test
