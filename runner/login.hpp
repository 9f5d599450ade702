#pragma once
#include "arguments.hpp"

namespace runner {

// Reads the token from standard input, asks the Kestrune which runner it belongs to, keeps the
// token in the token store and writes the settings file. The exit code: 0 when signed in.
int login(const Login& args);

// The token of a runner as the login reads it: the input without white space around it.
std::string token_of(std::string_view input);

// A runner id safe to name a file after: hexadecimal digits and hyphens only.
bool plain_id(std::string_view id);

} // namespace runner
