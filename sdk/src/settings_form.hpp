#pragma once
// Inside the library: the settings record as the JSON object the file holds.
#include <velmor_sdk/settings.hpp>

namespace velmor_sdk::settings {

engine::expected<engine::Json, IoError> form(const Settings& s);

} // namespace velmor_sdk::settings
