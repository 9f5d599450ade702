#pragma once
// Where the runner program and the settings folder of this copy are, and the worker's pauses.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor_client::hosting {

using namespace std::chrono_literals;

// The worker's waits. This program uses the defaults; tests shorten them.
struct Times {
    std::chrono::milliseconds tick = 2s;       // slot files looked at
    std::chrono::milliseconds me_retry = 5s;   // "/v1/me" asked again while unreachable
    std::chrono::milliseconds limit = 30s;     // each Kestrune call of a set-up or revoke, and the login
    std::chrono::milliseconds grace = 10s;     // a stopping runner's time before it is killed
    std::chrono::milliseconds long_run = 60s;  // a run this long resets the restart attempts
    std::chrono::milliseconds pause_cap = 60s; // the longest pause before a restart
    std::chrono::milliseconds capture = 8s;    // the login shell's time to list its environment
};

struct Setup {
    std::filesystem::path dir;                            // the settings folder
    std::vector<std::pair<std::string, std::string>> env; // extra variables for every runner child
    std::optional<std::filesystem::path> program;         // the runner program
    std::chrono::milliseconds restart = 1s;               // base pause between restarts
    bool login_shell = true;                              // capture the login shell's environment
    Times times;

    // The settings folder and the runner program of this application.
    static Setup of_this_app();
};

// VELMOR_RUNNER when it names a file, else "runner" beside the running executable, else none.
std::optional<std::filesystem::path> program();

} // namespace velmor_client::hosting
