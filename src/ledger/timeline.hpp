#pragma once
// A conversation's timeline kept from one update to the next, so that an event appended to its
// thread costs the entries that event makes or touches rather than a new reading of every event.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/item.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::ledger {

// One step of a turn as read so far.
struct StepLine {
    std::optional<std::string> id;
    std::string title;
    Glyph glyph = Glyph::Running;
    friend bool operator==(const StepLine&, const StepLine&) = default;
};

struct TurnSteps {
    std::vector<StepLine> lines;
    // The entry of the first message that closed the turn: it shows the lines, also those that
    // come after it.
    std::optional<std::size_t> closed_by;
    friend bool operator==(const TurnSteps&, const TurnSteps&) = default;
};

// Where the reading of the thread stopped, and what it was read against. When any of it no longer
// holds (an event put before the last one read, another day, zone, person or name of someone a
// member line names), the thread is read again from its start.
struct Reading {
    bool started = false;
    std::size_t events = 0;     // stored events read
    std::uint64_t rewrites = 0; // the thread's count of rewrites when it was read
    std::int64_t first_seq = 0; // the first and the last event read
    std::int64_t last_seq = 0;
    std::int64_t today = 0; // the local day that is "Today"
    std::optional<std::string> zone;
    std::optional<wire::Uuid> person;
    std::unordered_map<wire::Uuid, std::string, wire::UuidHash> named; // as the member lines name them
    std::size_t entries = 0;          // the entries made from events; the open turns follow them
    std::optional<std::int64_t> day;  // the local day of the last heading
    std::optional<wire::Uuid> author; // the last entry is a message by this actor
    std::unordered_map<wire::Uuid, TurnSteps, wire::UuidHash> steps;
    friend bool operator==(const Reading&, const Reading&) = default;
};

struct Timeline {
    wire::Uuid conversation;
    std::vector<Item> items; // as `Ledger::items` gives them
    Reading reading;
    friend bool operator==(const Timeline&, const Timeline&) = default;
};

} // namespace velmor_client::ledger
