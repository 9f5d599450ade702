#pragma once
// The command line: long options only, three of them with an environment fallback, parsed once
// before anything else happens.
#include <engine/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor_client::app {

// The dialog (or scene) to start with.
enum class Show : std::uint8_t {
    SignIn,
    Group,
    Agent,
    Members,
    People,
    Palette,
    Help,
    Runners,
    RunnerSettings,
    Glass,
    Sky,
};
enum class Theme : std::uint8_t { Light, Dark };

std::string_view show_name(Show show);
std::string_view theme_name(Theme theme);

struct Args {
    std::optional<std::string> kestrune;
    std::optional<std::string> token;
    std::string front;
    bool host = false;
    float width = 1180;
    float height = 780;
    std::optional<std::string> open;
    std::optional<std::string> draft;
    std::optional<Show> show;
    std::optional<std::string> part;
    std::optional<Theme> theme;
    std::optional<std::filesystem::path> out;
    float at = 4;
};

// Help (status 0, for standard output) or a usage error (status 2, for standard error).
struct ArgsExit {
    int status = 0;
    std::string text;
};

// Reads an environment variable; nothing when it is unset.
using Lookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> environment(const char* name);

// `arguments` holds the program's name first, as the process got it.
engine::expected<Args, ArgsExit> parse_args(const std::vector<std::string>& arguments,
                                            const Lookup& lookup = environment);

// For `main`: the Args, or the process ends with the help or the usage error.
Args parse_args_or_exit(int argc, char** argv);

} // namespace velmor_client::app
