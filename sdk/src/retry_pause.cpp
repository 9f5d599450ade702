// The pause before a 429 is sent again, and the refusal on an open stream.
#include "read_file.hpp"
#include "text.hpp"

#include <velmor_sdk/client.hpp>

namespace velmor_sdk {

using std::chrono::milliseconds;

// Reads Retry-After as whole seconds, capped at 10: "30" gives 10000 ms and "0" gives 100 ms. An
// absent, blank, non-numeric or overflowing value gives one second.
milliseconds wait(std::optional<std::string_view> retry_after) {
    if (!retry_after) return milliseconds(1000);
    std::string_view v = text::trim(*retry_after);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return milliseconds(1000);
    std::uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return milliseconds(1000);
        std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently.
        if (n > (UINT64_MAX - d) / 10) return milliseconds(1000);
        n = n * 10 + d;
    }
    if (n == 0) return milliseconds(100);
    return milliseconds(std::min<std::uint64_t>(n, 10) * 1000);
}

// Takes an offset of 0 to 249 ms from the clock's milliseconds: 730 gives 230. Times before the
// epoch give 0, which avoids a negative remainder.
milliseconds spread_at(std::chrono::system_clock::time_point now) {
    auto since = now.time_since_epoch();
    if (since.count() < 0) return milliseconds(0);
    auto ms = std::chrono::duration_cast<milliseconds>(since).count() % 1000;
    return milliseconds(ms % 250);
}

milliseconds spread() { return spread_at(std::chrono::system_clock::now()); }

std::optional<Error> refused(const Message& message) {
    if (message.kind == Message::Kind::Close && message.code == 4001) return Error::refused(message.data);
    return std::nullopt;
}

// A file that is missing, unreadable, not UTF-8 or not JSON gives null, so callers cannot tell
// these apart.
engine::Json read_saved(const std::filesystem::path& file) {
    auto read = read_file(file);
    if (!read) return nullptr;
    const std::string& content = *read;
    if (!text::valid_utf8(content)) return nullptr;
    return engine::Json::parse(content).value_or(nullptr);
}

} // namespace velmor_sdk
