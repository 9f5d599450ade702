// Token places: load, save and forget at a Secret Service item, an owner-only file or nowhere.
#include "keychain.hpp"
#include "read_file.hpp"
#include <engine/temporary_file.hpp>
#include "text.hpp"

#include <velmor_sdk/secret.hpp>
#include <velmor_sdk/settings.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace velmor_sdk::secret {
namespace fs = std::filesystem;

namespace {

engine::expected<std::optional<std::string>, IoError> load_file(const fs::path& path) {
    auto read = read_file(path);
    if (!read) {
        if (read.error().kind == IoError::Kind::NotFound) return std::optional<std::string>();
        return engine::unexpected(std::move(read.error()));
    }
    const std::string& content = *read;
    if (!text::valid_utf8(content))
        return engine::unexpected(IoError::invalid_data("the token file is not UTF-8 text"));
    std::string_view token = text::trim(content);
    if (token.empty()) return std::optional<std::string>();
    return std::optional<std::string>(std::string(token));
}

// A place read from a file that others write must not turn forgetting into deleting any file
// of the person's: only "*.token" files inside the settings folder are removed.
bool removable(const fs::path& path) {
    if (path.extension() != ".token" || path.filename() == ".token") return false;
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(fs::absolute(settings::dir(), ec), ec);
    if (ec) return false;
    fs::path parent = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
    if (ec) return false;
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), parent.begin(), parent.end());
    return f == folder.end();
}

engine::expected<void, IoError> forget_file(const fs::path& path) {
    if (!removable(path))
        return engine::unexpected(
            IoError::other("left " + path.string() + " in place: only token files in the settings folder are removed"));
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return engine::unexpected(IoError::from_errno(errno));
    // A save killed before its rename left the token in a temporary sibling: it goes too.
    engine::remove_stale_temporaries(path.parent_path(), path.stem().native());
    return {};
}

} // namespace

engine::expected<std::optional<std::string>, IoError> Kept::load() const {
    if (auto* k = std::get_if<Keychain>(&in)) return keychain::find(k->item);
    if (auto* f = std::get_if<File>(&in)) return load_file(f->path);
    return std::optional<std::string>();
}

engine::expected<void, IoError> Kept::save(std::string_view token) const {
    if (auto* k = std::get_if<Keychain>(&in)) return keychain::store(k->item, token);
    if (auto* f = std::get_if<File>(&in)) return write_private(f->path, token);
    return engine::unexpected(IoError::other("a token given in a variable is kept nowhere"));
}

engine::expected<void, IoError> Kept::forget() const {
    if (auto* k = std::get_if<Keychain>(&in)) return keychain::remove(k->item);
    if (auto* f = std::get_if<File>(&in)) return forget_file(f->path);
    return {};
}

Kept place(const std::string& name, const fs::path& folder) {
    const char* store = std::getenv("VELMOR_TOKEN_STORE");
    if (store && std::string_view(store) == "file") return Kept::file(folder / (name + ".token"));
    return Kept::keychain(name);
}

} // namespace velmor_sdk::secret
