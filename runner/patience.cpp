/*
 * Reads the limit from the environment on each call.
 */
#include "patience.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace runner {

std::chrono::milliseconds patience() {
    using namespace std::chrono_literals;
    const char* given = std::getenv("VELMOR_RUNNER_PATIENCE_MS");
    if (given == nullptr) return 30s;
    long long ms = 0;
    const char* end = given + std::strlen(given);
    auto [at, ec] = std::from_chars(given, end, ms);
    // The whole text must be a number: `1500ms` stops `at` before `end` and gives 30 seconds, as
    // do zero and overflow.
    if (ec != std::errc() || at != end || ms <= 0) return 30s;
    return std::chrono::milliseconds(ms);
}

} // namespace runner
