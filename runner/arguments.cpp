/*
 * Turns the words after the program's name into one of three requests, or into a sentence saying
 * what is wrong. The first word picks the branch: `--version` is settled on the spot, while
 * `login` and `run` share one loop that takes an option only for the command it belongs to. What
 * is required is checked after the loop, so options may come in any order.
 */
#include "arguments.hpp"

#include <optional>

namespace runner {

engine::expected<Arguments, std::string> parse(const std::vector<std::string>& args) {
    if (args.empty()) return engine::unexpected(std::string("say what to do"));
    const std::string& what = args[0];
    if (what == "--version") {
        Version v;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--json" && !v.json) v.json = true;
            else return engine::unexpected("unexpected argument `" + args[i] + "`");
        }
        return Arguments{v};
    }
    if (what != "login" && what != "run") return engine::unexpected("unknown command `" + what + "`");

    bool token_stdin = false, parent_pipe = false;
    std::optional<std::string> url, config;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word, whatever it looks like, and moves `i` onto it so that the loop's
        // own step passes it: in `login --config a --url b`, `i` stands at 1 and 3 when options
        // are read.
        auto value = [&](std::optional<std::string>& into) -> std::optional<std::string> {
            if (into) return "`" + a + "` is given twice";
            if (i + 1 >= args.size()) return "`" + a + "` needs a value";
            into = args[++i];
            return std::nullopt;
        };
        std::optional<std::string> fault;
        if (a == "--config") fault = value(config);
        else if (a == "--url" && what == "login") fault = value(url);
        else if (a == "--token-stdin" && what == "login" && !token_stdin) token_stdin = true;
        else if (a == "--parent-pipe" && what == "run" && !parent_pipe) parent_pipe = true;
        else fault = "unexpected argument `" + a + "`";
        if (fault) return engine::unexpected(*fault);
    }
    if (!config || config->empty()) return engine::unexpected(std::string("name the settings file with --config"));
    if (what == "run") return Arguments{Run{*config, parent_pipe}};
    // The token never goes on a command line, so standard input is the only way in.
    if (!token_stdin) return engine::unexpected(std::string("give the token on standard input with --token-stdin"));
    if (!url || url->empty()) return engine::unexpected(std::string("name the kestrune with --url"));
    return Arguments{Login{*url, *config}};
}

} // namespace runner
