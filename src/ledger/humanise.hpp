#pragma once
// Durations as rough English phrases: "now", "3 hours ago", "in a minute".
#include <cstdint>
#include <string>

#include "wire/date_time.hpp"

namespace velmor_client::ledger {

// Whole seconds from `from` to `to`, the fraction dropped towards zero; negative when `to` is
// earlier.
std::int64_t whole_seconds(wire::DateTime from, wire::DateTime to);

// The phrase for a signed number of whole seconds: negative lies in the past ("… ago"), positive
// in the future ("in …"); under 11 seconds either way is "now".
std::string humanised(std::int64_t seconds);

} // namespace velmor_client::ledger
