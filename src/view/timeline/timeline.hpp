#pragma once
// The timeline region: the open conversation, or with nothing open a greeting with the agents one
// can ask, or a short status while the client connects or reads.
#include "app/state.hpp"
#include "view/spawn.hpp"
#include "wire/date_time.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor_client::view {

// Fills the timeline region (its parent) for the state.
void build_timeline(const Spawner& at, const app::AppState& state, wire::DateTime now);

// "Good morning", "Good afternoon" or "Good evening" for the seconds since local midnight.
std::string part_of_day(std::int64_t seconds);
// The first word of a name, or the whole name when it holds none.
std::string first_word(std::string_view name);

// The most agent cards the greeting shows.
inline constexpr std::size_t MOST_CARDS = 8;

} // namespace velmor_client::view
