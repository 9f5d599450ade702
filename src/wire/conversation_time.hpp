#pragma once
// The instant by which conversations are ordered.
#include "wire/date_time.hpp"
#include "wire/records.hpp"

namespace velmor_client::wire {

// The newest event's time; else the time in a version 1, 6 or 7 id; else 1970-01-01T00:00:00Z.
DateTime conversation_time(const Conversation& conversation);

} // namespace velmor_client::wire
