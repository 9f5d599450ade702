#pragma once
// The built client run as a child process, in a window of its own on a headless video driver,
// with a home folder of its own, nothing saved and no desktop to talk to.
#include <filesystem>
#include <string>
#include <vector>

namespace velmor_test {

struct Ran {
    int status = -1; // the exit status; -1 when it did not exit by itself in time
    std::string out;
    std::string err;
};

// The client: $VELMOR_BUILD_DIR/velmor-client, else at the build folder's root, one level above
// the test programs.
std::filesystem::path client_program();

// Runs the program with these options for at most 60 seconds; its home folders and its output
// files live in `dir`, which must exist. `more` adds NAME=VALUE entries to its environment. A
// program that cannot start or does not end fails the test.
Ran run_program(const std::filesystem::path& program, const std::filesystem::path& dir,
                const std::vector<std::string>& options, const std::string& video = "offscreen",
                const std::vector<std::string>& more = {});

} // namespace velmor_test
