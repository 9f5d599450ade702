#pragma once
// The hosting worker's pure rules: names of folders and files, runner names, the login-shell
// listing and the pause before a restart. No I/O here.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <engine/json.hpp>

namespace velmor_client::hosting {

using Pair = std::pair<std::string, std::string>;

// ASCII letters (lower-cased), digits, "-" and "." stay; every other character becomes one "-";
// leading and trailing "-" go.
std::string slug(std::string_view text);

// settings folder / "hosted" / slug of the address after its first "://".
std::filesystem::path folder(const std::filesystem::path& dir, std::string_view base_address);

// "{org}.json" for slot 1, "{org}.{n}.json" for the others (org slugged).
std::filesystem::path slot_settings_path(const std::filesystem::path& hosted, std::string_view org, std::uint32_t slot);

// The settings file with its extension replaced by "off".
std::filesystem::path off_marker(const std::filesystem::path& settings);

// The slot number a file stem names for the organization slug, if any: the slug alone is slot 1,
// "{slug}.{n}" with n >= 2 (digits, one leading "+") is slot n.
std::optional<std::uint32_t> slot_of_stem(std::string_view stem, std::string_view org_slug);

// The name a slot's runner is proposed under: the computer's name, with " {slot}" after it for
// every slot but 1, cut to 100 characters.
std::string base_name(std::string_view computer, std::uint32_t slot);

// The base name when nobody has it, else the first "{stem} ({n})" (stem: 94 characters) that is
// free, n from 2.
std::string free(std::string_view base, const std::vector<std::string>& taken);

// The "name" texts of the answer's "runners" array.
std::vector<std::string> runner_names(const engine::Json& answer);

// The kestrune's version answer gives a "protocol" of 2 or more as an integer: it speaks a newer
// protocol than this program (which speaks 1).
bool newer_protocol(const engine::Json& kestrune);

// One entry of the login-shell listing as a (name, value) pair, or nothing for entries the
// runner children must not inherit from the shell.
std::optional<Pair> drop_shell_vars(std::string_view entry);

// The pairs of a login shell's output between the markers; empty without a marker or a PATH.
std::vector<Pair> shell_listing(std::string_view output);

inline constexpr std::string_view env_marker = "__VELMOR_ENV__";

// base × 2^min(attempt-1, 16), at most `cap`.
std::chrono::milliseconds restart_pause(std::chrono::milliseconds base, std::uint32_t attempt,
                                        std::chrono::milliseconds cap = std::chrono::seconds(60));

// A UUID in hyphenated, simple, braced or URN form, as hyphenated lower-case text.
std::optional<std::string> read_uuid(std::string_view text);

// One line of a runner's standard error as the worker keeps it: decoded, white space removed at
// its end, at most 500 characters. `more` says that only the start of a longer line was kept and
// that what was dropped held more than white space, so the kept start has no end to trim.
std::string said_line(std::string_view bytes, bool more = false);

// The end of a child as the supervisor words it: "exit status: 1", "signal: 9 (SIGKILL)".
std::string end_text(int code, int signal, bool core);

// The exit sentence of a revoked runner, and the one for a missing runner program.
inline constexpr const char* revoked_text =
    "The kestrune no longer takes this runner: it was revoked, here or by an admin. Revoke it here "
    "to clear it, then host again.";
inline constexpr const char* no_program_text = "This copy of Velmor has no runner program in it.";
inline constexpr const char* no_answer_text = "the kestrune did not answer. Check the network and try again.";

} // namespace velmor_client::hosting
