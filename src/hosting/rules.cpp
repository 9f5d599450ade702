/*
 * Holds the hosting rules that need no I/O: each function works from its arguments alone and keeps
 * no state. The path functions fit together: folder() names the directory of a server,
 * slot_settings_path() the file of a slot in it, off_marker() the marker beside that file, and
 * slot_of_stem() turns a file's stem back into its slot. Slot 1 is written without a number
 * throughout. The others name runners, read a shell's environment, time restarts and word what the
 * runner said or how it ended.
 */
#include "hosting/rules.hpp"

#include <csignal>
#include <cstring>
#include <limits>

#include "hosting/text.hpp"

namespace velmor_client::hosting {

// Lowercases ASCII letters, turns what is not a letter, digit, "-" or "." into "-", then trims "-"
// from both ends: "My Host!" becomes "my-host". Text with nothing else in it gives an empty slug.
std::string slug(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            char c = static_cast<char>(b);
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.') out += c;
            else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
            else out += '-';
            ++i;
            continue;
        }
        // One "-" per character, not per byte.
        out += '-';
        i += engine::decode_utf8(text, i).length;
    }
    auto first = out.find_first_not_of('-');
    if (first == std::string::npos) return {};
    auto last = out.find_last_not_of('-');
    return out.substr(first, last - first + 1);
}

std::filesystem::path folder(const std::filesystem::path& dir, std::string_view base) {
    auto at = base.find("://");
    if (at != std::string_view::npos) base.remove_prefix(at + 3);
    return dir / "hosted" / slug(base);
}

std::filesystem::path slot_settings_path(const std::filesystem::path& hosted, std::string_view org,
                                         std::uint32_t slot) {
    auto name = slug(org);
    // Slot 1 of "org" is org.json and slot 3 is org.3.json.
    if (slot != 1) name += "." + std::to_string(slot);
    return hosted / (name + ".json");
}

std::filesystem::path off_marker(const std::filesystem::path& settings) {
    auto off = settings;
    // Only the last extension is replaced, so org.3.json gives org.3.off and the slot number
    // survives.
    off.replace_extension("off");
    return off;
}

// With org "org", the stem "org" is slot 1, and "org.3" or "org.+3" is slot 3. The comparison uses
// `org` as given, so it has to be in the slug form that slot_settings_path() writes.
std::optional<std::uint32_t> slot_of_stem(std::string_view stem, std::string_view org) {
    if (stem == org) return 1;
    // The length test comes first: it keeps the index below in range and also refuses a bare
    // "org.".
    if (stem.size() <= org.size() + 1 || stem.substr(0, org.size()) != org || stem[org.size()] != '.')
        return std::nullopt;
    auto rest = stem.substr(org.size() + 1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so n is at most 4294967295 before the next multiplication and
        // cannot overflow 64 bits.
        if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    // Slot 1 has no numbered form, so "org.0" and "org.1" are not slots.
    if (n < 2) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

std::string base_name(std::string_view computer, std::uint32_t slot) {
    if (slot == 1) return first_chars(computer, 100);
    return first_chars(std::string(computer) + " " + std::to_string(slot), 100);
}

std::string free(std::string_view base, const std::vector<std::string>& taken) {
    auto has = [&](std::string_view name) {
        for (const auto& t : taken)
            if (t == name) return true;
        return false;
    };
    if (!has(base)) return std::string(base);
    // 94 characters leave room for " (999)", which keeps the name within 100. With "Desk" and
    // "Desk (2)" taken the result is "Desk (3)"; the loop ends because the taken list is finite.
    auto stem = first_chars(base, 94);
    for (std::uint64_t n = 2;; ++n) {
        auto candidate = stem + " (" + std::to_string(n) + ")";
        if (!has(candidate)) return candidate;
    }
}

std::vector<std::string> runner_names(const engine::Json& answer) {
    std::vector<std::string> names;
    const engine::Json* list = answer.find("runners");
    // An answer of another shape counts as no names taken, and entries without a text name are
    // skipped.
    if (list == nullptr || !list->is_array()) return names;
    for (const engine::Json& item : *list->array()) {
        if (const std::string* name = item.text("name")) names.push_back(*name);
    }
    return names;
}

std::optional<Pair> drop_shell_vars(std::string_view entry) {
    // Split at the first "=", so a value may hold more of them: A=b=c is A with b=c. The names
    // dropped below describe the shell's own run, not the user's settings.
    auto eq = entry.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto name = entry.substr(0, eq);
    if (name.empty() || name == "_" || name == "PWD" || name == "SHLVL" || name == "OLDPWD") return std::nullopt;
    return Pair{std::string(name), std::string(entry.substr(eq + 1))};
}

std::vector<Pair> shell_listing(std::string_view output) {
    // What the shell printed before the first marker is ignored, and so is what follows the
    // second. Without a second marker the listing runs to the end of the output.
    auto first = output.find(env_marker);
    if (first == std::string_view::npos) return {};
    auto piece = output.substr(first + env_marker.size());
    auto second = piece.find(env_marker);
    if (second != std::string_view::npos) piece = piece.substr(0, second);
    std::vector<Pair> pairs;
    bool path = false;
    while (true) {
        // Entries end in NUL rather than a newline, so values may span lines; with no NUL left,
        // the rest is the last entry.
        auto nul = piece.find('\0');
        auto entry = piece.substr(0, nul);
        if (auto pair = drop_shell_vars(entry)) {
            path = path || pair->first == "PATH";
            pairs.push_back(std::move(*pair));
        }
        if (nul == std::string_view::npos) break;
        piece.remove_prefix(nul + 1);
    }
    // A listing without PATH is refused as a whole rather than used in part.
    if (!path) return {};
    return pairs;
}

std::chrono::milliseconds restart_pause(std::chrono::milliseconds base, std::uint32_t attempt,
                                        std::chrono::milliseconds cap) {
    // Attempts 0 and 1 both wait the base time, and each later one doubles it. With a base of 1 s
    // and a cap of 60 s, attempt 4 waits 8 s; attempt 7 has factor 64, and 1000 > 60000 / 64 gives
    // the cap. The power stops at 16 to keep the shift in range.
    std::uint32_t power = attempt == 0 ? 0 : std::min<std::uint32_t>(attempt - 1, 16);
    auto factor = std::int64_t{1} << power;
    auto count = base.count();
    if (count < 0) return std::chrono::milliseconds(0);
    if (count > cap.count() / factor) return cap; // also keeps the product from overflowing
    return std::min(std::chrono::milliseconds(count * factor), cap);
}

std::optional<std::string> read_uuid(std::string_view t) {
    // Takes the URN, braced, hyphenated and bare 32-digit forms, and returns one lower-case
    // hyphenated form, so results can be compared as text.
    if (t.size() == 45 && (t.substr(0, 9) == "urn:uuid:" || t.substr(0, 9) == "URN:UUID:")) t.remove_prefix(9);
    else if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
    std::string hex;
    if (t.size() == 36) {
        for (std::size_t i = 0; i < 36; ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // Hyphens must stand at exactly these four places and nowhere else.
            if (dash != (t[i] == '-')) return std::nullopt;
            if (!dash) hex += t[i];
        }
    } else if (t.size() == 32) {
        hex = std::string(t);
    } else {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < 32; ++i) {
        char c = hex[i];
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
        // These places count hex digits only, so they differ from the hyphen positions above.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        out += c;
    }
    return out;
}

std::string said_line(std::string_view bytes, bool more) {
    auto text = engine::to_utf8_lossy(bytes);
    // With `more` set, trailing space is kept, as it may belong between this piece and the next.
    return first_chars(more ? text : trim_end(text), 500);
}

std::string end_text(int code, int signal, bool core) {
    if (signal == 0) return "exit status: " + std::to_string(code);
    std::string text = "signal: " + std::to_string(signal);
    // Null for a signal without a known abbreviation, which leaves the number alone. Signal 9
    // reads "signal: 9 (SIGKILL)".
    const char* abbrev = sigabbrev_np(signal);
    if (abbrev) text += std::string(" (SIG") + abbrev + ")";
    if (core) text += " (core dumped)";
    return text;
}

bool newer_protocol(const engine::Json& kestrune) {
    const engine::Json* protocol = kestrune.find("protocol");
    // A missing or non-integer protocol counts as not newer; 2 is the first that does.
    if (protocol == nullptr) return false;
    if (protocol->unsigned_integer() != nullptr) return true; // past the signed range: far above 2
    return protocol->integer() != nullptr && *protocol->integer() >= 2;
}

} // namespace velmor_client::hosting
