#pragma once
// The entries of a conversation's timeline, top to bottom.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wire/records.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::ledger {

enum class Glyph : std::uint8_t { Running, Completed, Failed };
enum class Ending : std::uint8_t { Stopped, Failed };

// One step of a turn as its line shows it.
struct Mark {
    std::string title;
    Glyph glyph = Glyph::Running;
    friend bool operator==(const Mark&, const Mark&) = default;
};

struct Item {
    // The first entry of a local calendar day.
    struct Day {
        std::string label;
        std::int64_t seq = 0; // the first event of the day
        friend bool operator==(const Day&, const Day&) = default;
    };
    struct Message {
        std::string time; // local "HH:MM"
        std::string text;
        std::vector<Mark> marks; // the steps of the turn it closes
        std::int64_t seq = 0;
        wire::Uuid actor;
        bool mine = false;    // the signed-in person wrote it
        bool follows = false; // the entry before is a message by the same author
        std::optional<Ending> ending;
        friend bool operator==(const Message&, const Message&) = default;
    };
    // A change of membership, as a sentence.
    struct Line {
        std::string text;
        std::int64_t seq = 0;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // A turn of the conversation that is still open.
    struct Turn {
        wire::Task task;
        std::vector<Mark> marks;
        std::string typing;
        bool runner_here = false; // the assignee's runner is connected: the entry tells it
        friend bool operator==(const Turn&, const Turn&) = default;
    };

    std::variant<Day, Message, Line, Turn> value;
    friend bool operator==(const Item&, const Item&) = default;
};

} // namespace velmor_client::ledger
