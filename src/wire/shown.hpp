#pragma once
// Inside the reader: a bad input quoted in an error line, cut to stay short and with control
// characters made visible. Not for use outside src/wire.
#include <string>
#include <string_view>

namespace velmor_client::wire {

std::string shown(std::string_view text);

} // namespace velmor_client::wire
