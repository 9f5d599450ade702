/*
 * Keeps the sign-in between runs: a JSON file holds the address, an optional front and a
 * description of the place where the token is kept. Loading prefers an address and token given
 * together, then the saved file, then older files found from the working folder. An empty marker
 * beside the sign-in file blocks that last resort; signing out creates it, and a new sign-in
 * removes it. Loading may write too, because a token found directly in the file is moved to its
 * place.
 */
#include "app/saved_sign_in.hpp"

#include <velmor_sdk/client.hpp>

#include <engine/json.hpp>
#include <engine/utf8.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace velmor_client::app {

namespace fs = std::filesystem;
using velmor_sdk::secret::Kept;

namespace {

// A bare file name has an empty parent, which stands for the working folder: "a.json" gives ".",
// and its marker is "./signed-out".
fs::path folder_of(const fs::path& sign_in_file) {
    const fs::path parent = sign_in_file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

fs::path marker(const fs::path& sign_in_file) { return folder_of(sign_in_file) / "signed-out"; }

void drop_marker(const fs::path& sign_in_file) {
    std::error_code ignored;
    fs::remove(marker(sign_in_file), ignored);
}

// Returns a copy, so the result may outlive the object. A key without a text gives nothing.
std::optional<std::string> text(const engine::Json& object, const char* key) {
    const std::string* found = object.text(key);
    return found != nullptr ? std::optional<std::string>(*found) : std::nullopt;
}

// An older sign-in file is found through the working folder, which may be anyone's: it is taken
// only when it and its folder are the person's own and nobody else may write them. Otherwise it
// is passed over with one line; a missing file is no news.
bool trusted(const fs::path& older) {
    struct stat file {
    }, folder{};
    if (::stat(older.c_str(), &file) != 0) return false;
    const fs::path parent = older.parent_path().empty() ? fs::path(".") : older.parent_path();
    const uid_t me = ::geteuid();
    // Mode 0644 passes, while 0664 fails on the group's write bit.
    const auto safe = [me](const struct stat& s) { return s.st_uid == me && (s.st_mode & (S_IWGRP | S_IWOTH)) == 0; };
    if (::stat(parent.c_str(), &folder) == 0 && safe(file) && safe(folder)) return true;
    std::fprintf(stderr,
                 "Passed over %s: an older sign-in file is read only when it and its folder are yours and nobody "
                 "else may write them.\n",
                 older.c_str());
    return false;
}

// A missing token entry and one that cannot be read as a place both give nothing.
std::optional<Kept> kept_in(const engine::Json& object) {
    const engine::Json* found = object.find("token");
    if (found == nullptr) return std::nullopt;
    auto kept = Kept::from_json(*found);
    if (!kept) return std::nullopt;
    return std::move(*kept);
}

} // namespace

Kept person_token_place(const fs::path& sign_in_file) {
    const fs::path folder = folder_of(sign_in_file);
    // Only whether the variable is set and not empty counts here: the token file then lies beside
    // the sign-in file, whatever the value. Otherwise the library picks the place.
    const char* home = std::getenv("VELMOR_HOME");
    if (home != nullptr && *home != '\0') return Kept::file(folder / "person.token");
    return velmor_sdk::secret::place("person", folder);
}

engine::expected<void, velmor_sdk::IoError> save_sign_in(const fs::path& sign_in_file, const std::string& address,
                                                         const std::string& token,
                                                         const std::optional<std::string>& front) {
    const Kept place = person_token_place(sign_in_file);
    // The token goes first: if that fails, the marker and the old file stay untouched. If a later
    // step fails, the token is already stored and the marker gone.
    if (auto saved = place.save(token); !saved) return saved;
    drop_marker(sign_in_file);

    auto place_json = place.to_json();
    if (!place_json) return engine::unexpected(velmor_sdk::IoError::invalid_data(place_json.error()));
    // The keys in byte order; texts that are not UTF-8 are written with U+FFFD in their place.
    engine::Json::Object file;
    if (front) file.emplace_back("front", engine::to_utf8_lossy(*front));
    file.emplace_back("token", std::move(*place_json));
    file.emplace_back("url", engine::to_utf8_lossy(address));
    return velmor_sdk::secret::write_private(sign_in_file, engine::Json(std::move(file)).dump());
}

std::optional<SavedSignIn> load_sign_in(const fs::path& sign_in_file, const std::optional<std::string>& kestrune,
                                        const std::optional<std::string>& token) {
    // Only the pair counts. A token given without an address is ignored below, while an address
    // given alone replaces the saved one.
    if (kestrune && token) {
        drop_marker(sign_in_file);
        return SavedSignIn{*kestrune, *token, std::nullopt, std::nullopt};
    }

    const engine::Json saved = velmor_sdk::read_saved(sign_in_file);
    std::optional<std::string> saved_token = text(saved, "person_token");
    if (saved_token) {
        // The older form: moved into the token store and rewritten at once, when it can be.
        if (const auto url = text(saved, "url"))
            (void)save_sign_in(sign_in_file, *url, *saved_token, text(saved, "front"));
    } else if (const auto place = kept_in(saved)) {
        // A failed load and a place that holds no token are treated alike, and the search goes on.
        if (auto loaded = place->load(); loaded && *loaded) saved_token = std::move(**loaded);
    }
    if (saved_token) {
        auto address = kestrune ? kestrune : text(saved, "url");
        if (address)
            return SavedSignIn{std::move(*address), std::move(*saved_token), std::nullopt, text(saved, "front")};
    }

    // Asked only after the saved file gave nothing, so the marker hides the older files and not a
    // valid saved sign-in. A failed check counts as no marker.
    std::error_code ignored;
    if (fs::exists(marker(sign_in_file), ignored)) return std::nullopt;

    // The first file with a token and an address wins. The result names that file and its key, so
    // the caller can tell where the token came from.
    for (const char* older : {".velmor.json", "../kestrune/.velmor.json"}) {
        if (!trusted(older)) continue;
        const engine::Json file = velmor_sdk::read_saved(older);
        const auto older_token = text(file, "person_token");
        auto address = kestrune ? kestrune : text(file, "url");
        if (older_token && address)
            return SavedSignIn{std::move(*address), *older_token,
                               std::pair{fs::path(older), std::string("person_token")}, std::nullopt};
    }
    return std::nullopt;
}

void sign_out(const fs::path& sign_in_file) {
    // The file must be read before it is removed, since it says where the token was put. The place
    // used today is cleared as well, because it can differ if VELMOR_HOME changed since the save.
    if (const auto saved = kept_in(velmor_sdk::read_saved(sign_in_file))) (void)saved->forget();
    (void)person_token_place(sign_in_file).forget();
    std::error_code ignored;
    fs::remove(sign_in_file, ignored);
    fs::create_directories(folder_of(sign_in_file), ignored);
    // Opening the stream is enough to create the empty marker; the folder is made first because
    // the file cannot be created without it.
    std::ofstream(marker(sign_in_file), std::ios::binary | std::ios::trunc);
}

} // namespace velmor_client::app
