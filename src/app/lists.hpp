#pragma once
// The lists the views and the actions compute from the state: the go-to palette's entries for a
// query, the runners the person owns, and the runners a new agent may run on.
#include "app/state.hpp"
#include "app/tap.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor_client::app {

struct PaletteEntry {
    enum Kind : std::uint8_t { Person = 0, Group = 1, Command = 2 };
    std::string title;
    std::string second; // "@handle", "group · 3 members", or the command's key label
    Kind kind = Person;
    Tap tap;
};

// At most eight entries in display order: the sidebar's entries and the listed commands, matched
// against the query (trimmed, leading at signs removed, lower-cased).
std::vector<PaletteEntry> palette_entries(const AppState& state, std::string_view query);

// The match class of one entry for a prepared query: 0 and 1 for people and groups whose title,
// a word of it or the handle begins with it (0) or which merely contain it (1); 2 and 3 likewise
// for commands. Nothing when it does not match.
std::optional<std::uint8_t> matches_lowercase(std::string_view query, const PaletteEntry& entry);

// The signed-in person's runners: those here first, then by name, byte for byte.
std::vector<const wire::Runner*> own_runners(const AppState& state);
// Those, then the organization's runners (no owner) in the same order.
std::vector<const wire::Runner*> runner_choices(const AppState& state);

} // namespace velmor_client::app
