#pragma once
// Opening an address in the person's browser.
#include <string>
#include <vector>

namespace velmor_client::platform::desktop {

// The command line that opens the address, or nothing for any address that is not http or https
// (a file:// or custom-scheme address from the network must never reach the desktop's handler).
std::vector<std::string> open_command(const std::string& address);

// Runs xdg-open with the address as its own argument and waits for it; every failure is silent.
void open_url(const std::string& address);

// Runs a program found on PATH with these arguments, no shell, standard input from /dev/null, and
// waits. The exit status, or -1 when it could not start or did not exit normally.
int run_and_wait(const std::vector<std::string>& argv);

} // namespace velmor_client::platform::desktop
