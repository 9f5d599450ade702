// Changing one setting from text, the agents folder and the description for the panel.
#include <velmor_sdk/address.hpp>

#include "settings_form.hpp"
#include "text.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace velmor_sdk::settings {
namespace fs = std::filesystem;

namespace {

// One row of the panel's description. The key must be spelled as in form() and Settings::set():
// describe() looks up the current value by it, and a key form() does not write shows as null.
struct Option {
    const char* key;
    const char* kind;
    const char* title;
    const char* help;
    const char* flag; // null: none
    // Suggestions for the panel only; set() does not compare a value with them.
    std::vector<const char*> choices;
};

const std::vector<Option>& options() {
    static const std::vector<Option> rows = {
        {"url", "text", "Kestrune", "The address of the kestrune this runner signs in to.", "--url", {}},
        {"sandbox",
         "switch",
         "Sandbox",
         "Agents run inside this machine's sandbox: they can write only in their own folder and cannot read your keys. "
         "Off is unrestricted: an agent can do anything you can.",
         "--unrestricted",
         {}},
        {"tools",
         "switch",
         "Allow tools",
         "Agents may run commands and edit files without asking. Off, every tool an agent asks for is refused.",
         "--no-tools",
         {}},
        {"harness",
         "choice",
         "Default agent program",
         "What runs an agent that names no program of its own.",
         "--harness",
         {"claude", "codex", "gemini", "opencode", "mock"}},
        {"model",
         "text",
         "Default model",
         "The model for an agent that names none. Empty leaves it to the agent program.",
         "--model",
         {}},
        {"folder",
         "folder",
         "Agents folder",
         "Where a new agent's folder is made. Each agent gets its own folder inside it.",
         nullptr,
         {}},
        {"keep_awake",
         "switch",
         "Keep this computer awake",
         "The computer does not go to sleep while an agent is working on a task.",
         "--no-keep-awake",
         {}},
    };
    return rows;
}

// Matches whole words exactly, without trimming or folding case, so "On" and " on" give nullopt
// and the caller refuses them.
std::optional<bool> on_or_off(std::string_view v) {
    if (v == "1" || v == "on" || v == "yes" || v == "true") return true;
    if (v == "0" || v == "no" || v == "off" || v == "false") return false;
    return std::nullopt;
}

// A variable set to nothing counts as unset.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// An organization names a folder only when it is one plain path component.
bool safe_component(const std::string& name) {
    // Without this, an organization called ".." or "a/b" would move the agents folder out of its
    // place under Velmor.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

// Changes one setting in memory; writing it to disk is left to save(). Each value is checked
// before it is assigned, so a refusal leaves the record as it was.
engine::expected<void, IoError> Settings::set(std::string_view key, std::string_view value) {
    auto refuse = [](std::string why) { return engine::unexpected(IoError::invalid_data(std::move(why))); };
    if (key == "url") {
        // Trim and strip until nothing changes, so that an address of only spaces and slashes
        // ("/ /") is found empty too.
        std::string_view v = value;
        // Starting from npos forces a first pass. Each pass can only shorten the view, so the loop
        // ends: for "/ /" the length goes 3, 2, 0 and the next pass finds no change.
        for (std::size_t before = std::string_view::npos; before != v.size();) {
            before = v.size();
            v = text::trim(v);
            v = without_trailing_slashes(v);
        }
        if (v.empty()) return refuse("the kestrune's address cannot be empty");
        url = std::string(v);
        return {};
    }
    if (key == "sandbox" || key == "tools" || key == "keep_awake") {
        auto b = on_or_off(value);
        if (!b) return refuse("`" + std::string(value) + "` is neither on nor off");
        (key == "sandbox" ? sandbox : key == "tools" ? tools : keep_awake) = *b;
        return {};
    }
    if (key == "harness") {
        // Any name that is not blank is taken, also one outside the choices in options().
        std::string_view v = text::trim(value);
        if (v.empty()) return refuse("name an agent program");
        harness = std::string(v);
        return {};
    }
    if (key == "model") {
        std::string_view v = text::trim(value);
        // Blank text clears the setting instead of storing an empty string, and form() then leaves
        // the key out of the file.
        model = v.empty() ? std::nullopt : std::optional<std::string>(v);
        return {};
    }
    if (key == "folder") {
        std::string_view v = text::trim(value);
        // Blank clears this too, which sends base() back to its fallbacks. The path is stored as
        // given, without looking at the disk.
        folder = v.empty() ? std::nullopt : std::optional<fs::path>(fs::path(std::string(v)));
        return {};
    }
    return refuse("there is no setting `" + std::string(key) +
                  "`; there are url, sandbox, tools, harness, model, folder, keep_awake");
}

// Finds the agents folder in order of precedence: the chosen folder, then VELMOR_AGENTS, then
// Velmor under the home folder. Only the last depends on the organization: with HOME=/home/u,
// "acme" gives /home/u/Velmor/acme, while no organization or an unusable name gives
// /home/u/Velmor/agents.
fs::path Settings::base() const {
    if (folder) return *folder;
    if (const char* agents_folder = env("VELMOR_AGENTS")) return fs::path(agents_folder);
    const char* home = std::getenv("HOME");
    fs::path out = fs::path(home ? home : ".") / "Velmor";
    return out / (org && safe_component(*org) ? *org : std::string("agents"));
}

engine::Json Settings::describe() const {
    using engine::Json;
    // Producing the forms fails only for text that is not UTF-8, which no reader or set() makes;
    // such a record describes itself with what can be shown.
    auto own = form(*this);
    // Defaults come from a fresh record in the same form, so they follow the initial values of
    // Settings without a second list here.
    auto fallback = form(Settings{});
    // A failed form becomes an empty object, so that the lookups below yield null instead of
    // failing the whole description.
    const Json mine = own ? std::move(*own) : Json(Json::Object());
    const Json defaults = fallback ? std::move(*fallback) : Json(Json::Object());
    // An optional that is not set is missing from the form, and this turns it into an explicit
    // null or the given substitute.
    auto member = [](const Json& of, const char* key, Json otherwise = nullptr) {
        const Json* found = of.find(key);
        return found != nullptr ? *found : otherwise;
    };
    // Carries only the organization, so base() skips the person's chosen folder and tells where
    // agents would go without it. VELMOR_AGENTS still counts.
    Settings plain;
    plain.org = org;
    std::string base_folder = plain.base().string();

    Json::Array rows;
    for (const auto& o : options()) {
        Json::Array choices;
        for (const char* c : o.choices) choices.emplace_back(c);
        Json::Object row;
        row.emplace_back("key", o.key);
        row.emplace_back("title", o.title);
        row.emplace_back("help", o.help);
        row.emplace_back("kind", o.kind);
        row.emplace_back("flag", o.flag ? Json(o.flag) : Json());
        row.emplace_back("choices", std::move(choices));
        row.emplace_back("value", member(mine, o.key));
        if (std::string_view(o.key) == "folder") {
            // The computed path may hold bytes that are not UTF-8, which JSON text cannot carry;
            // null stands in.
            row.emplace_back("default", text::valid_utf8(base_folder) ? Json(base_folder) : Json());
        } else {
            row.emplace_back("default", member(defaults, o.key));
        }
        rows.emplace_back(std::move(row));
    }
    Json::Object out;
    out.emplace_back("options", std::move(rows));
    // Taken from the record and not from its form, so the address still shows when a bad path made
    // the form fail.
    out.emplace_back("url", text::valid_utf8(url) ? Json(url) : Json());
    out.emplace_back("runner", member(mine, "runner"));
    out.emplace_back("name", member(mine, "name"));
    out.emplace_back("org", member(mine, "org"));
    // This is the place where the token is kept, never the token itself.
    out.emplace_back("token", member(mine, "token"));
    out.emplace_back("agents", member(mine, "agents", Json::Object()));
    return Json(std::move(out));
}

} // namespace velmor_sdk::settings
