#pragma once
// Version texts as release feeds write them (0.4.0, v0.4.0-beta.2) and their order.
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmor_client::update {

// The version of this build.
extern const std::string_view RUNNING_VERSION;

// Leading lower-case "v"s dropped, cut at the first "-" or "+", split at "."; each piece is an
// unsigned 64-bit number, or 0 when it is empty, not a number or too large. Never empty.
std::vector<std::uint64_t> parse_version(std::string_view text);

// The candidate is newer than the running version: compared piece by piece, and when one is a
// prefix of the other the longer is newer.
bool newer(std::string_view candidate, std::string_view running);

} // namespace velmor_client::update
