#pragma once
// Turning the name typed for a new group into the name sent to the server.
#include <engine/expected.hpp>

#include <string>
#include <string_view>

namespace velmor_client::wire {

// Pieces between white space joined with "-" and lower-cased; or, when that is no usable name,
// the one sentence that says why (to show to the person as it is).
engine::expected<std::string, std::string> group_title(std::string_view typed);

} // namespace velmor_client::wire
