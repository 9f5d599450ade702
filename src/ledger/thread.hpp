#pragma once
// The events of one conversation as the ledger keeps them. A stored event holds its header and the
// parts of its body that the ledger ever reads (the message, the step or the membership change),
// read once when the event arrives, so that a long timeline costs little memory and is walked
// without reading JSON again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/date_time.hpp"
#include "wire/event.hpp"
#include "wire/kinds.hpp"
#include "wire/uuid.hpp"

namespace velmor_client::ledger {

// The last status a step reported, as far as its mark cares.
enum class StepStatus : std::uint8_t { None, Completed, Failed, Other };

class Stored {
public:
    Stored() = default;
    // Reads what is kept of the event's body; an unreadable body is kept as its readers give it
    // (an empty message, a step of type other, no membership change).
    explicit Stored(const wire::Event& event);
    // A message event whose body was already read.
    Stored(const wire::Event& event, wire::Said said);

    std::int64_t seq() const { return seq_; }
    wire::EventKind kind() const { return kind_; }
    wire::DateTime at() const { return wire::DateTime{at_seconds_, at_nanos_}; }
    const wire::Uuid& actor() const { return actor_; }
    std::optional<wire::Uuid> task() const;

    // Message events: the text, the turn it closes, and how it ended that turn.
    bool is_message() const { return kind_ == wire::EventKind::Message; }
    std::string_view text() const;
    std::optional<wire::Uuid> closes() const;
    bool stopped() const { return (flags_ & stopped_bit) != 0; }
    bool failed() const { return (flags_ & failed_bit) != 0; }

    // Step events: the type, and the id, title and status when the step carried them.
    bool is_step() const { return kind_ == wire::EventKind::Step; }
    wire::StepKind step_type() const { return step_type_; }
    std::optional<std::string_view> step_id() const;
    std::optional<std::string_view> step_title() const;
    StepStatus step_status() const { return step_status_; }

    // Member-changed events with a readable body.
    std::optional<wire::Membership> membership() const;

private:
    void keep(wire::Said said);

    static constexpr std::uint8_t has_task_bit = 1;
    static constexpr std::uint8_t stopped_bit = 2;
    static constexpr std::uint8_t failed_bit = 4;
    static constexpr std::uint8_t has_other_bit = 8; // closes, or the member changed
    static constexpr std::uint8_t removed_bit = 16;  // the membership change is a removal
    static constexpr std::uint8_t has_step_id_bit = 32;
    static constexpr std::uint8_t has_step_title_bit = 64;

    std::int64_t seq_ = 0;
    std::int64_t at_seconds_ = 0;
    std::uint32_t at_nanos_ = 0;
    wire::EventKind kind_ = wire::EventKind::Other;
    std::uint8_t flags_ = 0;
    wire::StepKind step_type_ = wire::StepKind::Other;
    StepStatus step_status_ = StepStatus::None;
    std::uint32_t split_ = 0; // steps: where the id ends and the title starts in text_
    wire::Uuid actor_;
    wire::Uuid task_;
    wire::Uuid other_; // the closed turn, or the actor put in or taken out
    std::string text_; // the message's text, or a step's id followed by its title
};

// Stored events by ascending sequence number, at most one per number.
class Events {
public:
    using const_iterator = std::vector<Stored>::const_iterator;
    using const_reverse_iterator = std::vector<Stored>::const_reverse_iterator;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_reverse_iterator rbegin() const { return items_.rbegin(); }
    const_reverse_iterator rend() const { return items_.rend(); }

    const Stored& operator[](std::size_t i) const { return items_[i]; }
    // The event under `seq`, or null.
    const Stored* find(std::int64_t seq) const;
    bool contains(std::int64_t seq) const { return find(seq) != nullptr; }

    // Stores the event, replacing one stored under the same number.
    void put(Stored event);
    // Stores each event whose number is not yet taken; a stored event is kept.
    void add(std::vector<Stored> events);

    // How many writes replaced an event or put one before the last: until it moves, the events
    // read so far stand as they were.
    std::uint64_t rewrites() const { return rewrites_; }

private:
    std::vector<Stored> items_;
    std::uint64_t rewrites_ = 0;
};

struct Thread {
    Events events;
    bool loaded = false; // a page of older events was read
    bool more = false;   // the last page said older events remain
};

} // namespace velmor_client::ledger
