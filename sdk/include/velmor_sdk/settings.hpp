#pragma once
// The settings file of one runner hosted here: the record, its exact file form, a strict reader,
// one-setting edits from text, the description for the runner-options panel, the agents folder,
// the settings folder and the lock that serialises edits of one file.
#include <velmor_sdk/io_error.hpp>
#include <velmor_sdk/secret.hpp>

#include <engine/expected.hpp>
#include <engine/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_sdk::settings {

// "claude": the agent program of a runner that names none.
std::string default_harness();

struct Agent {
    std::optional<std::string> handle;
    std::filesystem::path folder;
    friend bool operator==(const Agent&, const Agent&) = default;
};

struct Settings {
    std::string url;
    std::optional<std::string> runner;
    std::optional<std::string> name;
    std::optional<std::string> org;
    secret::Kept token = secret::Kept::env();
    std::string harness = default_harness();
    std::optional<std::string> model;
    bool sandbox = true;
    bool tools = true;
    bool keep_awake = true;
    std::optional<std::filesystem::path> folder;
    std::map<std::string, Agent> agents; // keyed by the agent's id, ascending byte order

    // Reads and strictly parses the file. A read failure comes back unchanged (NotFound for a
    // missing file); a malformed file is InvalidData "{path} is not a settings file: {fault} at
    // line L column C".
    static engine::expected<Settings, IoError> load(const std::filesystem::path& path);
    // Parses the text of a settings file; the error is the fault with its position.
    static engine::expected<Settings, std::string> parse(std::string_view text);
    // The file's exact text, final line feed included. Fails only for a path that is not UTF-8.
    engine::expected<std::string, IoError> text() const;
    // Writes text() through secret::write_private.
    engine::expected<void, IoError> save(const std::filesystem::path& path) const;
    // Changes one of the seven settings from text; on failure (InvalidData, the sentence to show)
    // the record is unchanged.
    engine::expected<void, IoError> set(std::string_view key, std::string_view value);
    // The agents folder: `folder`, else VELMOR_AGENTS, else $HOME/Velmor/<org or "agents">.
    std::filesystem::path base() const;
    // The description of every option for the runner-options panel.
    engine::Json describe() const;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings folder: VELMOR_HOME, else $XDG_CONFIG_HOME (or ~/.config)/<app id>, else
// ./.velmor when no home folder is known. Creates nothing.
std::filesystem::path dir();

// The folder of what can be made again and is only kept to save time: $XDG_CACHE_HOME (or
// ~/.cache)/<app id>; empty when no home folder is known. Creates nothing.
std::filesystem::path cache_dir();

// An exclusive advisory lock on the file beside a settings file; held until destroyed. Two
// holders wait on each other, also within one process.
class Lock {
public:
    Lock(Lock&& other) noexcept;
    Lock& operator=(Lock&& other) noexcept;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();
    const std::filesystem::path& path() const { return path_; }

private:
    friend engine::expected<Lock, IoError> lock(const std::filesystem::path& settings_file);
    Lock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

// Creates the parent folder, opens (0600, never truncated) the sibling with the extension
// "lock" and waits for the exclusive lock on it.
engine::expected<Lock, IoError> lock(const std::filesystem::path& settings_file);

} // namespace velmor_sdk::settings
