#pragma once
// The dialog that opens once the first snapshot of a saved sign-in's connection has arrived.
#include "app/args.hpp"
#include "app/state.hpp"

#include <optional>

namespace velmor_client::main {

// None without `--show`, for the scenes shown instead of the workspace, and for the sign-in panel
// (which is shown at once, without a connection).
std::optional<app::Dialog> start_dialog(std::optional<app::Show> show);

} // namespace velmor_client::main
