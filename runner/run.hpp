#pragma once
#include "arguments.hpp"

namespace runner {

// Keeps the runner connected to the Kestrune's live stream. Ends with 0 when its standard input
// ends (with --parent-pipe) or on SIGTERM/SIGINT, with 77 when the Kestrune refuses the token,
// with 1 when the settings cannot be used.
int run(const Run& args);

// The exit code of a runner the Kestrune no longer takes.
inline constexpr int revoked_exit = 77;

} // namespace runner
