/*
 * Finds the runner program for Setup::of_this_app(): the path in VELMOR_RUNNER comes first, then a
 * file named runner beside this executable.
 */
#include <cstdlib>
#include <system_error>

#include <velmor_sdk/settings.hpp>

#include "hosting/setup.hpp"

namespace velmor_client::hosting {

std::optional<std::filesystem::path> program() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (const char* v = std::getenv("VELMOR_RUNNER"); v && *v) candidates.emplace_back(v);
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.has_parent_path()) candidates.push_back(self.parent_path() / "runner");
    for (const auto& c : candidates) {
        // A path that is not a regular file, VELMOR_RUNNER's included, falls through to the next
        // candidate.
        if (fs::is_regular_file(c, ec)) return c;
    }
    return std::nullopt;
}

Setup Setup::of_this_app() {
    Setup setup;
    setup.dir = velmor_sdk::settings::dir();
    setup.program = hosting::program();
    return setup;
}

} // namespace velmor_client::hosting
