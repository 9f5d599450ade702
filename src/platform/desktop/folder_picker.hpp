#pragma once
// Choosing a folder with the desktop's own dialog, on a thread of its own so the frame loop never
// waits for the person.
#include "platform/desktop/folder_slot.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor_client::platform::desktop {

// Where the dialog opens: the path itself when it is a folder, else the nearest folder above it
// that exists (beside a file, in the parent of a folder not made yet); nowhere for a relative path.
std::optional<std::filesystem::path> starting_folder(const std::optional<std::filesystem::path>& start);

// Returns at once with a pending slot; a detached thread asks the desktop portal, else zenity,
// and fills the slot with the folder or Cancelled (also when neither can be asked).
FolderSlot pick_folder(const std::optional<std::filesystem::path>& start);

// The zenity command line for the fallback dialog.
std::vector<std::string> zenity_command(const std::optional<std::filesystem::path>& folder);

} // namespace velmor_client::platform::desktop
