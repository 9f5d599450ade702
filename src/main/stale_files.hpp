#pragma once
// The temporary files that writers killed mid-save left in the folders this program writes.
#include <filesystem>
#include <vector>

namespace velmor_client::main {

// The kept programs' folder in the cache folder; empty when there is no cache folder.
std::filesystem::path programs_folder();

// The folders this program and its runners write: the settings folder, the runners' settings
// folders under "hosted" in it, and the kept programs' folder.
std::vector<std::filesystem::path> written_folders();

// Removes from each of those folders our temporary files whose writer is no longer running. Run
// once at start-up, before anything is written.
void clear_stale_files();

} // namespace velmor_client::main
