#pragma once
// Where a bearer token lives, and the owner-only file writer. A `Kept` names the place; it never
// holds the token itself, so it may be written into any configuration file.
#include <velmor_sdk/io_error.hpp>

#include <engine/expected.hpp>
#include <engine/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmor_sdk::strict {
struct Value;
}

namespace velmor_sdk::secret {

struct Kept {
    // A Secret Service item: service = the application id, account = `item`. Tag "keychain".
    struct Keychain {
        std::string item;
        friend bool operator==(const Keychain&, const Keychain&) = default;
    };
    // A file that holds the token and nothing else, owner-only. Tag "file".
    struct File {
        std::filesystem::path path;
        friend bool operator==(const File&, const File&) = default;
    };
    // Given in an environment variable, kept nowhere. Tag "env".
    struct Env {
        friend bool operator==(const Env&, const Env&) = default;
    };

    std::variant<Keychain, File, Env> in = Env{};

    static Kept keychain(std::string item) { return Kept{Keychain{std::move(item)}}; }
    static Kept file(std::filesystem::path path) { return Kept{File{std::move(path)}}; }
    static Kept env() { return Kept{Env{}}; }

    // The token as stored (files: trimmed, empty counts as none), none when there is none.
    engine::expected<std::optional<std::string>, IoError> load() const;
    // Stores the token at the place (a file gets the bytes unchanged, mode 0600).
    engine::expected<void, IoError> save(std::string_view token) const;
    // Removes the token; a missing item or file is no failure. A file's temporary siblings left by
    // killed writers go with it.
    engine::expected<void, IoError> forget() const;

    // {"in": tag, then "item" or "path"}. Fails only for a path that is not UTF-8, with
    // "path contains invalid UTF-8 characters".
    engine::expected<engine::Json, std::string> to_json() const;
    // Reads the tagged object: "in" anywhere, required, one of the three tags; the variant's
    // field required and a string; other keys ignored. The error is a description without a
    // position (no duplicate keys can be seen in an already parsed value).
    static engine::expected<Kept, std::string> from_json(const engine::Json& value);
    // The same from a positioned value of the strict reader: duplicates are refused and the
    // error ends with " at line L column C".
    static engine::expected<Kept, std::string> read(const strict::Value& value);

    friend bool operator==(const Kept&, const Kept&) = default;
};

// The place for a new token called `name`: `folder`/<name>.token when VELMOR_TOKEN_STORE is
// exactly "file", else the Secret Service item `name`. Creates nothing.
Kept place(const std::string& name, const std::filesystem::path& folder);

// Writes a whole file owner-only (0600) and atomically: missing parent folders are made, the
// bytes go to a temporary sibling unique to this process and write, which is forced to disk and
// renamed over the target. A reader sees the whole old or the whole new content, never a part.
// Temporary siblings left by writers of the same stem that were killed before their rename are
// removed first.
engine::expected<void, IoError> write_private(const std::filesystem::path& path, std::string_view bytes);

} // namespace velmor_sdk::secret
