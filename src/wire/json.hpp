#pragma once
// The records are read from the one JSON value of the code base.
#include <engine/json.hpp>

namespace velmor_client::wire {

using Json = engine::Json;

} // namespace velmor_client::wire
