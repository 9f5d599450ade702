#pragma once
// The runner program's command line.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <engine/expected.hpp>

namespace runner {

struct Version {
    bool json = false;
};
struct Login {
    std::string url;
    std::filesystem::path config;
};
struct Run {
    std::filesystem::path config;
    bool parent_pipe = false;
};
using Arguments = std::variant<Version, Login, Run>;

// The arguments after the program's name; the error is the sentence for a usage fault.
engine::expected<Arguments, std::string> parse(const std::vector<std::string>& args);

inline constexpr const char* usage = "usage: runner login --token-stdin --url ADDRESS --config FILE\n"
                                     "       runner run --config FILE [--parent-pipe]\n"
                                     "       runner --version [--json]\n";

} // namespace runner
