/*
 * Turns the process arguments and a few environment variables into an Args, or into the text and
 * exit status to end with. One table of options drives the parser setup, the help, the messages
 * and the conversion of values. parse_args scans the raw arguments itself before CLI11 sees them,
 * so that the errors CLI11 would word or judge differently come out in one format. It then walks
 * the table in order, and the first bad value ends the parse. Nothing is printed until
 * parse_args_or_exit, which makes parse_args usable with a made-up Lookup.
 */
#include "app/args.hpp"

#include <velmor/build_info.hpp>

#include <engine/unicode.hpp>

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <locale.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace velmor_client::app {

namespace {

// The order must be that of the Show enum: show_name indexes this array by the enum's value, and
// parse_args casts a found index back. "glass" is at index 9, as Show::Glass is.
constexpr std::array<std::string_view, 11> show_names = {
    "sign-in", "group", "agent", "members", "people", "palette", "help", "runners", "runner-settings", "glass", "sky"};
// Runs parallel to show_names, index by index. An empty text makes the help list the bare name,
// without a colon.
constexpr std::array<std::string_view, 11> show_helps = {
    "",
    "",
    "",
    "Who is in the group given with `--open`",
    "Who is in the org",
    "",
    "",
    "The runners, and what this computer hosts",
    "The settings of the first runner hosted here",
    "Every glass component, in every variant and state",
    "The scene behind the glass, alone: what the gallery's originals are set against to compare them"};
// Same order as the Theme enum, for the same casts in both directions.
constexpr std::array<std::string_view, 2> theme_names = {"light", "dark"};

// Decides how an option is registered with the parser and how its value is converted; only Flag
// takes no value.
enum class Kind : std::uint8_t { Text, Flag, Number, Show, Theme };

struct Option {
    std::string_view name;
    std::string_view value_name; // empty for the flag
    Kind kind;
    // Null when no variable stands in for the option.
    const char* env;
    // Used by the help alone. The values in force come from the initialisers in Args, so a new
    // default width has to be changed in both places.
    std::string_view fallback; // the default's text, empty when none
    std::string_view help;
};

// Declaration order is the order of the help.
constexpr std::array<Option, 13> options = {{
    {"kestrune", "KESTRUNE", Kind::Text, "VELMOR_URL", "",
     "The kestrune's address. Without it and a token, the sign-in that was saved is used"},
    {"token", "TOKEN", Kind::Text, "VELMOR_TOKEN", "", "A person's token"},
    {"front", "FRONT", Kind::Text, "VELMOR_FRONT", "",
     "The front door \"Sign in to Velmor\" goes through. For running against a front door of one's own"},
    {"host", "", Kind::Flag, nullptr, "", "Host agents on this computer once signed in, as the button in Runners does"},
    {"width", "WIDTH", Kind::Number, nullptr, "1180", ""},
    {"height", "HEIGHT", Kind::Number, nullptr, "780", ""},
    {"open", "OPEN", Kind::Text, nullptr, "",
     "Open this conversation at the start: an actor's handle or a group's name"},
    {"draft", "DRAFT", Kind::Text, nullptr, "", "Start with these words in the composer. They are not sent"},
    {"show", "SHOW", Kind::Show, nullptr, "", "Start with this dialog up"},
    {"part", "PART", Kind::Text, nullptr, "", "With `--show glass`: only this part of the gallery"},
    {"theme", "THEME", Kind::Theme, nullptr, "", "Light or dark, whatever the system is set to"},
    {"out", "OUT", Kind::Text, nullptr, "", "Save a picture of the window to this file, then quit"},
    {"at", "AT", Kind::Number, nullptr, "4", "How many seconds in to take the picture"},
}};

// Read by the help and by parse_args alike, so the default shown is the one used; the table leaves
// front's fallback empty for this reason.
std::string_view front_default() { return velmor_build::front_door; }

// "--width <WIDTH>" or "--host": how messages name an option.
std::string shown(const Option& option) {
    std::string text = "--" + std::string(option.name);
    if (!option.value_name.empty()) text += " <" + std::string(option.value_name) + ">";
    return text;
}

// Keeps what follows the last slash: "./build/client" gives "client". With no arguments, a name
// that is not UTF-8 or one ending in a slash, the fixed name stands in, so messages have a
// printable name.
std::string program_name(const std::vector<std::string>& arguments) {
    if (arguments.empty() || !engine::unicode::valid_utf8(arguments.front())) return "velmor-client";
    const std::string_view first = arguments.front();
    const auto slash = first.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? first : first.substr(slash + 1);
    return last.empty() ? "velmor-client" : std::string(last);
}

std::string joined(std::span<const std::string_view> names) {
    std::string text;
    for (const auto name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// Written from the table rather than by CLI11's own formatter. The lookup is needed because the
// help shows what each variable currently holds.
std::string help_text(const std::string& program, const Lookup& lookup) {
    std::string text = "The Velmor client\n\nUsage: " + program + " [OPTIONS]\n\nOptions:\n";
    for (const Option& option : options) {
        text += "      " + shown(option) + "\n";
        std::vector<std::string> notes;
        if (option.env) {
            std::string note = "[env: " + std::string(option.env);
            // The token is a secret: its variable is named, its value never shown.
            if (std::string_view(option.env) != "VELMOR_TOKEN") {
                const auto value = lookup(option.env);
                // An unset variable and one that is not UTF-8 both show as nothing after the
                // equals sign, so the help itself stays valid UTF-8.
                note += "=" + (value && engine::unicode::valid_utf8(*value) ? *value : std::string());
            }
            notes.push_back(note + "]");
        }
        const std::string_view fallback = option.name == "front" ? front_default() : option.fallback;
        if (!fallback.empty()) notes.push_back("[default: " + std::string(fallback) + "]");
        if (option.kind == Kind::Theme) notes.push_back("[possible values: " + joined(theme_names) + "]");

        std::string body;
        if (!option.help.empty()) body += "          " + std::string(option.help) + "\n";
        if (option.kind == Kind::Show) {
            body += "\n          Possible values:\n";
            for (std::size_t i = 0; i < show_names.size(); ++i) {
                body += "          - " + std::string(show_names[i]);
                if (!show_helps[i].empty()) body += ": " + std::string(show_helps[i]);
                body += "\n";
            }
        }
        // Each note gets a blank line before it unless it opens the body. For width, which has no
        // help text, "[default: 1180]" therefore comes directly under the option's name.
        for (const auto& note : notes) body += (body.empty() ? "" : "\n") + ("          " + note + "\n");
        text += body + "\n";
    }
    text += "  -h, --help\n          Print help\n";
    return text;
}

ArgsExit usage_error(const std::string& program, const std::string& message) {
    return {2, "error: " + message + "\n\nUsage: " + program + " [OPTIONS]\n\nFor more information, try '--help'.\n"};
}

// The picture is taken at most this many seconds in; anything later would mean rendering on for
// days before the program could end.
constexpr float latest_picture = 86400;

// A decimal number as a 32-bit float. One too small for a float is still a number, rounded as
// the float type rounds it (towards 0); one too large for it is none.
engine::expected<float, std::string> read_float(const std::string& text) {
    float value = 0;
    // The number has to fill the whole text: "12px" stops at the "p", so end falls short and the
    // text is refused. An out-of-range result passes this test, to be settled below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() ||
        (error != std::errc{} && error != std::errc::result_out_of_range))
        return engine::unexpected(std::string("invalid float literal"));
    if (error == std::errc{}) return value;
    // from_chars leaves the value alone when out of range; the C library says which way it went.
    static const locale_t c_numbers = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The "C" locale keeps the point as the decimal mark whatever locale the process runs in.
    // "1e-60" comes back as 0 and is accepted, "1e60" as infinity and is refused. The text is
    // already known to be a complete number, so no end pointer is asked for.
    const float rounded = ::strtof_l(text.c_str(), nullptr, c_numbers);
    if (std::isinf(rounded)) return engine::unexpected(std::string("number too large for a 32-bit float"));
    return rounded;
}

// A number of the command line held to what the program can do with it.
std::optional<std::string> out_of_bounds(const Option& option, float value) {
    if (value < 0) return ": it cannot be negative";
    // Exactly 86400 still passes. The cast to int in the message keeps to_string from printing
    // decimals.
    if (option.name == "at" && value > latest_picture)
        return ": the picture is taken at most " + std::to_string(int(latest_picture)) + " seconds in";
    return std::nullopt;
}

// "-5" after a number's option is that number, as it is in "--width=-5", not an option.
std::vector<std::string> negatives_joined(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        out.push_back(arguments[i]);
        // Index 0 is the program's name, and the last argument has nothing after it to join.
        if (i == 0 || i + 1 == arguments.size() || !arguments[i + 1].starts_with("-")) continue;
        for (const Option& option : options) {
            if (option.kind != Kind::Number || arguments[i] != "--" + std::string(option.name)) continue;
            // Something like "-x" or "--height" is no number and stays an argument of its own, so
            // missing_value can then report the option before it.
            if (!read_float(arguments[i + 1])) break;
            // Consumes the number along with its option: "--width", "-5" becomes the single
            // "--width=-5". The user then hears that the value cannot be negative, not that it is
            // missing.
            out.back() += "=" + arguments[++i];
            break;
        }
    }
    return out;
}

// A value given to the flag, as in "--host=yes": the flag takes none.
std::optional<std::string> flag_value(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // What follows a bare "--" is positional, so "--host=yes" there is not the flag.
        if (arguments[i] == "--") break;
        for (const Option& option : options) {
            // The equals sign is part of the head, so a plain "--host" does not match, while
            // "--host=" does and is refused with an empty value.
            const std::string head = "--" + std::string(option.name) + "=";
            if (option.kind == Kind::Flag && arguments[i].starts_with(head))
                return "unexpected value '" + arguments[i].substr(head.size()) + "' for '" + shown(option) +
                       "' found; no more were expected";
        }
    }
    return std::nullopt;
}

// Exact, case-sensitive match: "Dark" is not found among the themes. Callers cast the index to the
// enum.
template <std::size_t N>
std::optional<std::size_t> index_of(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

// The option that was given with no value after it, if any.
const Option* missing_value(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        for (const Option& option : options) {
            // Only the bare name matches, so "--open=x" and the numbers joined by negatives_joined
            // pass by as already having their value.
            if (option.kind == Kind::Flag || arguments[i] != "--" + std::string(option.name)) continue;
            // "--draft -hi" is thus reported as lacking a value; text with a leading dash has to
            // be written "--draft=-hi".
            if (i + 1 == arguments.size() || arguments[i + 1].starts_with("-")) return &option;
        }
    }
    return nullptr;
}

} // namespace

std::string_view show_name(Show show) { return show_names[std::size_t(show)]; }
std::string_view theme_name(Theme theme) { return theme_names[std::size_t(theme)]; }

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // Unset and set-but-empty stay distinct here; parse_args is what treats them alike.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// For each option the command line wins over the environment, and the environment over the default
// already in Args.
engine::expected<Args, ArgsExit> parse_args(const std::vector<std::string>& given_arguments, const Lookup& lookup) {
    const std::string program = program_name(given_arguments);
    // Starts at 1 because a bad program name is replaced by program_name, not refused. Later
    // messages quote arguments, so this check comes before them.
    for (std::size_t i = 1; i < given_arguments.size(); ++i)
        if (!engine::unicode::valid_utf8(given_arguments[i]))
            return engine::unexpected(usage_error(program, "invalid UTF-8 was detected"));
    if (auto message = flag_value(given_arguments)) return engine::unexpected(usage_error(program, *message));
    // Must come before missing_value, which would take the "-5" of "--width -5" for an option.
    const std::vector<std::string> arguments = negatives_joined(given_arguments);

    // A value that looks like an option is taken for one, leaving the option before it empty.
    if (const Option* option = missing_value(arguments))
        return engine::unexpected(
            usage_error(program, "a value is required for '" + shown(*option) + "' but none was supplied"));

    CLI::App parser{"The Velmor client", program};
    parser.set_help_flag("-h,--help");
    // Shares its indexes with the options table. The parser keeps references to these vectors, so
    // they must stay in place until parsing is done.
    std::array<std::vector<std::string>, options.size()> given;
    // An integer rather than a bool makes CLI11 count the occurrences, which is how a repeated
    // flag is noticed below.
    std::int64_t host_count = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string name = "--" + std::string(options[i].name);
        if (options[i].kind == Kind::Flag) {
            parser.add_flag(name, host_count);
        } else {
            // One value per occurrence, with the repeats kept: in "--open a b" the "b" becomes an
            // unexpected argument, and "--open a --open b" leaves two values for the check below
            // to refuse.
            parser.add_option(name, given[i])
                ->allow_extra_args(false)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        }
    }

    // CLI11 takes a vector's arguments from the back, so they go in reversed; the program's name
    // ends up last, and pop_back removes it.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    if (!reversed.empty()) reversed.pop_back();
    try {
        // The help and extras exceptions derive from ParseError, so their handlers have to come
        // before the general one.
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help travels the error path with status 0. No variable has been validated yet, so a bad
        // one cannot keep the help from showing.
        return engine::unexpected(ArgsExit{0, help_text(program, lookup)});
    } catch (const CLI::ExtrasError&) {
        const auto extra = parser.remaining();
        return engine::unexpected(usage_error(
            program, "unexpected argument '" + (extra.empty() ? std::string() : extra.front()) + "' found"));
    } catch (const CLI::ParseError& error) {
        return engine::unexpected(usage_error(program, error.what()));
    }

    Args args;
    // The only plain string in Args without an initialiser of its own; a value found below
    // replaces this.
    args.front = std::string(front_default());
    for (std::size_t i = 0; i < options.size(); ++i) {
        const Option& option = options[i];
        if (option.kind == Kind::Flag) {
            if (host_count > 1)
                return engine::unexpected(
                    usage_error(program, "the argument '" + shown(option) + "' cannot be used multiple times"));
            args.host = host_count == 1;
            continue;
        }
        if (given[i].size() > 1)
            return engine::unexpected(
                usage_error(program, "the argument '" + shown(option) + "' cannot be used multiple times"));
        std::optional<std::string> value;
        // With a value on the command line the variable is not even read, so a bad one does no
        // harm then.
        if (!given[i].empty()) {
            value = given[i].front();
        } else if (option.env) {
            value = lookup(option.env);
            // A variable set to nothing counts as unset: an empty VELMOR_FRONT leaves the default
            // front in place.
            if (value && value->empty()) value.reset();
            // The check at the top covered the arguments only; values from the environment need
            // their own before a message quotes them.
            if (value && !engine::unicode::valid_utf8(*value))
                return engine::unexpected(usage_error(program, "invalid UTF-8 was detected"));
        }
        if (!value) continue;

        // The reason brings its own separator, either a colon or a new line with the possible
        // values. Text options never get here, so the token is not echoed in an error.
        const auto invalid = [&](const std::string& why) {
            return engine::unexpected(
                usage_error(program, "invalid value '" + *value + "' for '" + shown(option) + "'" + why));
        };
        switch (option.kind) {
        // Any number that is not width or height lands in `at`, so a further Number option in the
        // table needs its own branch.
        case Kind::Number: {
            const auto number = read_float(*value);
            if (!number) return invalid(": " + number.error());
            if (auto why = out_of_bounds(option, *number)) return invalid(*why);
            (option.name == "width" ? args.width : option.name == "height" ? args.height : args.at) = *number;
            break;
        }
        case Kind::Show: {
            const auto index = index_of(show_names, *value);
            if (!index) return invalid("\n  [possible values: " + joined(show_names) + "]");
            args.show = Show(*index);
            break;
        }
        case Kind::Theme: {
            const auto index = index_of(theme_names, *value);
            if (!index) return invalid("\n  [possible values: " + joined(theme_names) + "]");
            args.theme = Theme(*index);
            break;
        }
        case Kind::Text:
        case Kind::Flag:
            // The flag was dealt with above and is listed only to complete the switch. A new Text
            // option needs a branch here, or its value is parsed and then dropped.
            if (option.name == "kestrune") args.kestrune = *value;
            else if (option.name == "token") args.token = *value;
            else if (option.name == "front") args.front = *value;
            else if (option.name == "open") args.open = *value;
            else if (option.name == "draft") args.draft = *value;
            else if (option.name == "part") args.part = *value;
            else if (option.name == "out") args.out = std::filesystem::path(*value);
            break;
        }
    }
    return args;
}

Args parse_args_or_exit(int argc, char** argv) {
    auto parsed = parse_args(std::vector<std::string>(argv, argv + argc));
    if (parsed) return std::move(*parsed);
    // Help that was asked for can be piped; errors stay out of standard output.
    std::FILE* stream = parsed.error().status == 0 ? stdout : stderr;
    std::fputs(parsed.error().text.c_str(), stream);
    std::fflush(stream);
    std::exit(parsed.error().status);
}

} // namespace velmor_client::app
