#pragma once
// How long the runner waits on the Kestrune before it gives up: for the answer to a request, for
// the stream's handshake, and for any frame at all of an open stream, pings included.
#include <chrono>

namespace runner {

// 30 seconds. VELMOR_RUNNER_PATIENCE_MS, a whole number of milliseconds above 0, stands in for it:
// it is there for tests, which cannot wait half a minute for a silent stand-in.
std::chrono::milliseconds patience();

} // namespace runner
