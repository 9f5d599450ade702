#pragma once
// The runners panel: the runners hosted on this computer with their live state and output, the
// organization's other runners, and the versions of the program, the runner and the kestrune.
#include "app/state.hpp"
#include "view/spawn.hpp"

#include <engine/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::view {

// `confirming`: the runner whose "Revoke" was pressed once.
void build_runners_panel(const Spawner& panel, const app::AppState& state, const std::optional<wire::Uuid>& confirming);

// The text of a field of an object: a string as it is, a non-negative integer in decimal digits,
// nothing for anything else.
std::optional<std::string> json_text(const engine::Json& value, std::string_view key);

// "Velmor 0.3.1 · runner … · kestrune … · protocol …", "?" for what the documents do not say.
std::string version_line(const std::optional<engine::Json>& runner, const std::optional<engine::Json>& kestrune);

} // namespace velmor_client::view
