/*
 * Works out which folders may hold leftover temporary files and passes each one to the engine's
 * remover. The list is built afresh on each call from the settings and cache folders.
 */
#include "main/stale_files.hpp"

#include <velmor_sdk/settings.hpp>

#include <engine/temporary_file.hpp>

namespace velmor_client::main {

namespace fs = std::filesystem;

fs::path programs_folder() {
    const fs::path cache = velmor_sdk::settings::cache_dir();
    return cache.empty() ? fs::path() : cache / "programs";
}

std::vector<fs::path> written_folders() {
    const fs::path settings = velmor_sdk::settings::dir();
    std::vector<fs::path> folders{settings, settings / "hosted"};
    std::error_code ec;
    for (fs::directory_iterator it(settings / "hosted", ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from `ec`, which ends the walk: an entry whose type cannot be read is only
        // skipped. A link to a folder is not followed, so it is not listed.
        std::error_code kind;
        if (it->symlink_status(kind).type() == fs::file_type::directory) folders.push_back(it->path());
    }
    if (fs::path programs = programs_folder(); !programs.empty()) folders.push_back(std::move(programs));
    return folders;
}

void clear_stale_files() {
    for (const fs::path& folder : written_folders()) engine::remove_stale_temporaries(folder);
}

} // namespace velmor_client::main
