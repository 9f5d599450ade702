#pragma once
// The temporary siblings the private writer goes through, and the clearing of those whose writer
// is gone.
#include <filesystem>

namespace velmor_sdk::secret {

// "{stem}.tmp{pid}-{n}" beside the target: unique per process and per write, so two targets that
// share a stem (a.json, a.token) or two threads never share a temporary file.
std::filesystem::path temporary_for(const std::filesystem::path& target);

// Removes the temporary siblings of the target's stem whose writing process no longer exists: a
// writer killed between writing and renaming leaves one behind, owner-only but holding what was
// being written, and no later write would ever replace it. Those of live processes stay. Every
// failure is ignored.
void remove_stale_temporaries(const std::filesystem::path& target);

} // namespace velmor_sdk::secret
